// What a listed session's duration is and whether its times look wrong enough to ask for a review.
import { formatMinutes } from '../../core/dates/duration-format';
import { minuteOfDayInZone } from '../../core/dates/local-dates';
import type { SessionRecord } from '../sessions/session-types';

export type ListedSession = SessionRecord & {
  actual_duration_min?: number | null;
  time_edited_at?: string | null;
  text_edited_at?: string | null;
  reviewed_at?: string | null;
  review_note?: string | null;
};

/** Longest a session may run before it is flagged. */
export const LONG_SESSION_MIN = 240;

/** Tracked minutes: the recorded figure when above 0, else the span to the close (or now); a closed zero stays under a minute. */
export function sessionDurationMin(session: ListedSession, now: number): number {
  if ((session.actual_duration_min ?? 0) > 0) return session.actual_duration_min!;
  const end = session.closed_at ? Date.parse(session.closed_at) : now;
  const span = Math.max(0, (end - Date.parse(session.started_at)) / 60_000);
  if (session.closed_at && session.actual_duration_min === 0) return Math.min(0.99, span);
  return span;
}

export const formatSessionDuration = formatMinutes;

export interface WorkingHours {
  start: string;
  end: string;
}

const clockMinutes = (time: string) => {
  const [hours, minutes] = time.split(':').map(Number);
  return hours! * 60 + minutes!;
};

/** The review flag's text, or null: first the four-hour rule, then one end alone inside the working hours. */
export function reviewFlag(session: ListedSession, now: number, workingHours: WorkingHours | null, zone: string): string | null {
  const minutes = sessionDurationMin(session, now);
  if (minutes > LONG_SESSION_MIN) {
    const rounded = Math.round(minutes);
    const hours = Math.floor(rounded / 60);
    const rest = rounded % 60;
    const length = rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
    return `Session is ${length} — longer than 4 hours. Verify the time is accurate (you may have forgotten to stop it).`;
  }
  if (!session.closed_at || !workingHours) return null;
  const from = clockMinutes(workingHours.start);
  const to = clockMinutes(workingHours.end);
  const inside = (iso: string) => {
    const minute = minuteOfDayInZone(Date.parse(iso), zone);
    return minute >= from && minute <= to;
  };
  const startInside = inside(session.started_at);
  const endInside = inside(session.closed_at);
  if (startInside === endInside) return null;
  const span = `${workingHours.start}–${workingHours.end}`;
  return startInside
    ? `Session ended outside your working hours (${span}). Check the time is correct.`
    : `Session started outside your working hours (${span}). Check the time is correct.`;
}

/** "time & text edited", "time edited", "text edited" or null. */
export function editMark(session: ListedSession): string | null {
  if (session.time_edited_at && session.text_edited_at) return 'time & text edited';
  if (session.time_edited_at) return 'time edited';
  if (session.text_edited_at) return 'text edited';
  return null;
}

export const EDIT_MARK_TITLE = "This session was adjusted after tracking — its recorded values aren't the raw as-tracked ones.";
