/** Local calendar days and their labels. */

export function localDateOf(date: Date): string {
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

export function addLocalDays(day: string, days: number): string {
  const [year, month, date] = day.split('-').map(Number);
  return localDateOf(new Date(year!, month! - 1, date! + days));
}

const parseDay = (day: string) => {
  const [year, month, date] = day.split('-').map(Number);
  return new Date(year!, month! - 1, date!);
};

export function longDate(day: string): string {
  return parseDay(day).toLocaleDateString('en-US', { weekday: 'long', month: 'short', day: 'numeric' });
}

export function shortDate(day: string): string {
  return parseDay(day).toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
}

/** "Tomorrow", "Day after tomorrow", a weekday within a week, else the long date. */
export function futureDayLabel(day: string, today: string): string {
  const ahead = Math.round((parseDay(day).getTime() - parseDay(today).getTime()) / 86_400_000);
  if (ahead === 1) return 'Tomorrow';
  if (ahead === 2) return 'Day after tomorrow';
  if (ahead > 2 && ahead < 7) return parseDay(day).toLocaleDateString('en-US', { weekday: 'long' });
  return longDate(day);
}

/** "{m}m", "{h}h" or "{h}h {m}m". */
export function formatDuration(total: number): string {
  const minutes = Math.round(total);
  if (minutes < 60) return `${minutes}m`;
  const rest = minutes % 60;
  return rest === 0 ? `${Math.floor(minutes / 60)}h` : `${Math.floor(minutes / 60)}h ${rest}m`;
}

/** Minutes as "{m}m" under an hour, else hours with one decimal. */
export function minutesOrHours(minutes: number): string {
  return minutes < 60 ? `${Math.round(minutes)}m` : `${(minutes / 60).toFixed(1)}h`;
}
