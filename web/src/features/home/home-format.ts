/** Ages, durations and day dividers of the home page. */

const DAY_MS = 86_400_000;

const midnight = (ms: number) => {
  const date = new Date(ms);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
};

/** Whole days between the local midnights of two instants. */
export function daysBetween(earlier: number, later: number): number {
  return Math.round((midnight(later) - midnight(earlier)) / DAY_MS);
}

/** "just now", "{n}m ago", "{n}h ago", "Yesterday", "{n}d ago". */
export function ago(iso: string, now = Date.now()): string {
  const elapsed = now - Date.parse(iso);
  if (elapsed < 60_000) return 'just now';
  if (elapsed < 3_600_000) return `${Math.floor(elapsed / 60_000)}m ago`;
  if (elapsed < DAY_MS) return `${Math.floor(elapsed / 3_600_000)}h ago`;
  const days = Math.floor(elapsed / DAY_MS);
  return days === 1 ? 'Yesterday' : `${days}d ago`;
}

/** "<1m" for 1–59 seconds, "{h}h {mm}m" from an hour, else "{m}m". */
export function sessionDuration(seconds: number): string {
  if (seconds >= 1 && seconds < 60) return '<1m';
  const minutes = Math.floor(seconds / 60);
  if (minutes >= 60) return `${Math.floor(minutes / 60)}h ${String(minutes % 60).padStart(2, '0')}m`;
  return `${minutes}m`;
}

const WEEKDAYS = ['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];

/** The divider before a session started on that day: none for today, "Yesterday", a weekday, or "Earlier". */
export function dayDivider(iso: string, now = Date.now()): string {
  const days = daysBetween(Date.parse(iso), now);
  if (days <= 0) return '';
  if (days === 1) return 'Yesterday';
  if (days < 7) return WEEKDAYS[new Date(Date.parse(iso)).getDay()]!;
  return 'Earlier';
}

export const INSIGHT_PREVIEW_CHARS = 200;

/** The weekly insight's narrative: cut to its first 200 characters + "..." unless expanded or short enough. */
export function insightText(narrative: string, expanded: boolean): string {
  return expanded || narrative.length <= INSIGHT_PREVIEW_CHARS ? narrative : `${narrative.slice(0, INSIGHT_PREVIEW_CHARS)}...`;
}

/** "Show more" is offered when there is more to see: a longer narrative or recommendations. */
export function insightHasMore(narrative: string, recommendations: readonly string[]): boolean {
  return narrative.length > INSIGHT_PREVIEW_CHARS || recommendations.length > 0;
}
