/** Focus time left today once meetings are taken out of the working day. */

export const DEFAULT_WORKING_DAY_MIN = 480;
/** Meetings taking this share of the working day or more get a warning. */
export const MEETING_HEAVY_SHARE = 0.6;

interface MeetingLike {
  entity_type?: string;
  status?: string;
  event_starts_at?: string | null;
  event_ends_at?: string | null;
}

export function meetingMinutes(items: MeetingLike[]): number {
  return items
    .filter((item) => item.entity_type === 'calendar_event' && item.event_starts_at && item.event_ends_at)
    .reduce((sum, item) => sum + Math.max(0, (Date.parse(item.event_ends_at!) - Date.parse(item.event_starts_at!)) / 60_000), 0);
}

export function focusTime(items: MeetingLike[], workingDayMin: number | null | undefined) {
  const meetings = meetingMinutes(items);
  const day = workingDayMin ?? DEFAULT_WORKING_DAY_MIN;
  const focus = Math.max(0, day - meetings);
  const hours = (minutes: number) => (minutes / 60).toFixed(1);
  return {
    meetings,
    heavy: meetings >= MEETING_HEAVY_SHARE * day,
    text:
      meetings >= MEETING_HEAVY_SHARE * day
        ? `${hours(meetings)}h in meetings — only ${hours(focus)}h focus time left today`
        : `${hours(focus)}h focus · ${hours(meetings)}h meetings`,
  };
}
