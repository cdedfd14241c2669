// How durations and dates of goals, tasks and projects read.

/** Minutes as "{m}m", "{h}h" or "{h}h {m}m"; "0m" when there are none. */
export function formatDuration(minutes: number | null | undefined): string {
  const total = Math.max(0, Math.round(minutes ?? 0));
  const hours = Math.floor(total / 60);
  const rest = total % 60;
  if (hours === 0) return `${rest}m`;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}

/** A picked day (YYYY-MM-DD) as that day at 23:59:59 local time, in ISO form. */
export function endOfLocalDayIso(day: string): string {
  const [year, month, date] = day.split('-').map(Number);
  return new Date(year!, month! - 1, date!, 23, 59, 59).toISOString();
}

/** The local day (YYYY-MM-DD) of a timestamp, for date fields. */
export function localDayOf(iso: string | null | undefined): string {
  if (!iso) return '';
  const at = new Date(iso);
  if (Number.isNaN(at.getTime())) return '';
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

/** A date-only value (YYYY-MM-DD) at local midnight. */
export function localMidnight(day: string): Date {
  const [year, month, date] = day.slice(0, 10).split('-').map(Number);
  return new Date(year!, month! - 1, date!);
}

/** "Mar 2, 2026": short month, day and year in local time; date-only values are read as local days. */
export function shortDate(value: string): string {
  const at = /^\d{4}-\d{2}-\d{2}$/.test(value) ? localMidnight(value) : new Date(value);
  return at.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
}

/** "Mar 2": short month and day. */
export function shortMonthDay(value: string): string {
  const at = /^\d{4}-\d{2}-\d{2}$/.test(value) ? localMidnight(value) : new Date(value);
  return at.toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
}

/** "09:05": two-digit local hours and minutes, for "Saved {time}". */
export function savedTime(at: Date): string {
  return at.toLocaleTimeString('en-GB', { hour: '2-digit', minute: '2-digit' });
}
