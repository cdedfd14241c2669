// Recognises sessions the server started, resumed or ended on its own, so the page can announce them once.
import type { SessionCue } from '../sound/sound-engine';
import type { SessionRecord } from './session-types';

export const CALENDAR_START_WINDOW_MS = 10 * 60_000;
export const AUTO_RESUME_WINDOW_MS = 2 * 60_000;
/** After a change this page made or heard about, an ended session is not announced. */
export const LOCAL_CHANGE_QUIET_MS = 5_000;

export interface ServerChangeAnnouncement {
  /** Which cue key de-duplicates it across tabs and reloads. */
  cue: 'start' | 'end';
  sessionId: string;
  sound: SessionCue;
  toastId: string;
  message: string;
}

export interface SessionTransition {
  previous: SessionRecord | null;
  next: SessionRecord | null;
  /** Ids of the sessions started in this page. */
  startedHere: ReadonlySet<string>;
  /** When this page last closed a session, received a change message or failed to load. */
  lastLocalChangeAt: number | null;
  now: number;
}

function isFromCalendar(session: SessionRecord): boolean {
  return [session.source, session.origin_source].some((value) => value?.includes('calendar'));
}

function within(windowMs: number, isoTime: string | null | undefined, now: number): boolean {
  if (!isoTime) return false;
  const time = Date.parse(isoTime);
  return !Number.isNaN(time) && now - time < windowMs;
}

export function detectServerChange({
  previous,
  next,
  startedHere,
  lastLocalChangeAt,
  now,
}: SessionTransition): ServerChangeAnnouncement | null {
  if (next && next.session_id !== previous?.session_id && !startedHere.has(next.session_id)) {
    const id = next.session_id;
    if (isFromCalendar(next)) {
      if (!within(CALENDAR_START_WINDOW_MS, next.started_at, now)) return null;
      const onHold = next.resume_target?.intent_text;
      return {
        cue: 'start',
        sessionId: id,
        sound: 'session_auto_started',
        toastId: `auto-start-${id}`,
        message: onHold
          ? `Session started from your calendar — "${onHold}" is on hold`
          : 'Session started from your calendar',
      };
    }
    const lastPause = next.pauses?.at(-1);
    if (previous && next.state === 'active' && within(AUTO_RESUME_WINDOW_MS, lastPause?.resumed_at, now)) {
      return {
        cue: 'start',
        sessionId: id,
        sound: 'session_auto_resumed',
        toastId: `auto-resume-${id}`,
        message: `Back on "${next.intent_text}"`,
      };
    }
    return null;
  }
  if (!next && previous) {
    if (lastLocalChangeAt !== null && now - lastLocalChangeAt < LOCAL_CHANGE_QUIET_MS) return null;
    const id = previous.session_id;
    return { cue: 'end', sessionId: id, sound: 'session.auto_closed', toastId: `auto-end-${id}`, message: 'Session ended' };
  }
  return null;
}

const CUE_KEYS = { start: 'zobrin:chimed-start', end: 'zobrin:chimed-end' } as const;

/**
 * Claims the cue for a session: false when it was already given (by this or another tab), else records it.
 * When storage fails the cue goes ahead.
 */
export function claimCue(cue: 'start' | 'end', sessionId: string): boolean {
  try {
    if (localStorage.getItem(CUE_KEYS[cue]) === sessionId) return false;
    localStorage.setItem(CUE_KEYS[cue], sessionId);
  } catch {
    // No memory of cues: better a repeated cue than a missed one.
  }
  return true;
}
