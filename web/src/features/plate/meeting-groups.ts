/** Today's meetings apart from the list: "Morning meetings" (starting before noon) and "Afternoon meetings". */
import { formatDuration } from './plate-dates';

export interface MeetingItem {
  plate_item_id: string;
  title: string;
  entity_type?: string;
  event_starts_at?: string | null;
  event_ends_at?: string | null;
}

export interface MeetingGroup<T extends MeetingItem> {
  label: 'Morning meetings' | 'Afternoon meetings';
  meetings: T[];
  /** "{first start}–{last end}". */
  span: string;
  /** "next: {first 24 characters} {time}", or null when none is still to start. */
  next: string | null;
  /** "{count} · {total}". */
  summary: string;
  /** One of its meetings is happening now. */
  live: boolean;
}

const NOON = 12;
const NEXT_TITLE_LENGTH = 24;

export const isTimedMeeting = (item: MeetingItem) => item.entity_type === 'calendar_event' && Boolean(item.event_starts_at) && Boolean(item.event_ends_at);

const clock = (at: number) => {
  const time = new Date(at);
  return `${String(time.getHours()).padStart(2, '0')}:${String(time.getMinutes()).padStart(2, '0')}`;
};

function groupOf<T extends MeetingItem>(label: MeetingGroup<T>['label'], meetings: T[], now: number): MeetingGroup<T> | null {
  if (meetings.length === 0) return null;
  const starts = meetings.map((meeting) => Date.parse(meeting.event_starts_at!));
  const ends = meetings.map((meeting) => Date.parse(meeting.event_ends_at!));
  const total = meetings.reduce((sum, _, index) => sum + Math.max(0, ends[index]! - starts[index]!) / 60_000, 0);
  const nextIndex = starts.findIndex((start) => start > now);
  const next = nextIndex < 0 ? null : `next: ${meetings[nextIndex]!.title.slice(0, NEXT_TITLE_LENGTH)} ${clock(starts[nextIndex]!)}`;
  return {
    label,
    meetings,
    span: `${clock(Math.min(...starts))}–${clock(Math.max(...ends))}`,
    next,
    summary: `${meetings.length} · ${formatDuration(total)}`,
    live: starts.some((start, index) => start <= now && now < ends[index]!),
  };
}

/** The timed meetings among `items`, by start, in their morning and afternoon groups (empty groups left out). */
export function meetingGroups<T extends MeetingItem>(items: T[], now: number): MeetingGroup<T>[] {
  const meetings = items.filter(isTimedMeeting).sort((a, b) => Date.parse(a.event_starts_at!) - Date.parse(b.event_starts_at!));
  const morning = meetings.filter((meeting) => new Date(meeting.event_starts_at!).getHours() < NOON);
  const afternoon = meetings.filter((meeting) => new Date(meeting.event_starts_at!).getHours() >= NOON);
  return [groupOf('Morning meetings', morning, now), groupOf('Afternoon meetings', afternoon, now)].filter((group): group is MeetingGroup<T> => group !== null);
}
