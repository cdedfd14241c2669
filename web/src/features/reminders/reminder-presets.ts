// The choices offered when setting a reminder, and how their times read.
import { fromLocalInputValue } from '../../core/time/local-date-time';

const MINUTE_MS = 60_000;
const HOUR_MS = 60 * MINUTE_MS;
const DAY_MS = 24 * HOUR_MS;

export interface ReminderPreset {
  label: string;
  at(now: Date): Date;
}

function atLocalTime(base: Date, addDays: number, hour: number): Date {
  const result = new Date(base);
  result.setDate(result.getDate() + addDays);
  result.setHours(hour, 0, 0, 0);
  return result;
}

/** Days until the next Monday: 1 on a Sunday, 7 on a Monday. */
function daysToNextMonday(now: Date): number {
  const day = now.getDay();
  return day === 1 ? 7 : (8 - day) % 7 || 7;
}

export const REMINDER_PRESETS: readonly ReminderPreset[] = [
  { label: 'In 20 minutes', at: (now) => new Date(now.getTime() + 20 * MINUTE_MS) },
  { label: 'In 1 hour', at: (now) => new Date(now.getTime() + HOUR_MS) },
  { label: 'In 3 hours', at: (now) => new Date(now.getTime() + 3 * HOUR_MS) },
  { label: 'Tomorrow morning (9am)', at: (now) => atLocalTime(now, 1, 9) },
  { label: 'Tomorrow afternoon (1pm)', at: (now) => atLocalTime(now, 1, 13) },
  { label: 'Next Monday (9am)', at: (now) => atLocalTime(now, daysToNextMonday(now), 9) },
];

export const CUSTOM_CHOICE = 'Custom time';

/** The custom field's first value: 18:00 today, or from 18:00 on the next full hour. */
export function defaultCustomTime(now: Date): Date {
  const sixPm = atLocalTime(now, 0, 18);
  if (now < sixPm) return sixPm;
  const next = new Date(now);
  next.setMinutes(0, 0, 0);
  next.setHours(next.getHours() + 1);
  return next;
}

/** Reads a custom time: the date, or the error text to show. */
export function readCustomTime(value: string, now: Date): { at: Date } | { error: string } {
  const at = fromLocalInputValue(value);
  if (!at) return { error: 'Invalid date/time' };
  if (at.getTime() <= now.getTime()) return { error: 'Pick a time in the future' };
  return { at };
}

/** How far ahead a choice lies: "in 20m", "in 1h", "in 2h 5m", else the local weekday, date and time. */
export function relativeChoiceTime(at: Date, now: Date): string {
  const diff = at.getTime() - now.getTime();
  if (diff < HOUR_MS) return `in ${Math.max(1, Math.round(diff / MINUTE_MS))}m`;
  if (diff < DAY_MS) {
    const totalMinutes = Math.round(diff / MINUTE_MS);
    const hours = Math.floor(totalMinutes / 60);
    const minutes = totalMinutes % 60;
    return minutes === 0 ? `in ${hours}h` : `in ${hours}h ${minutes}m`;
  }
  return at.toLocaleString(undefined, { weekday: 'short', month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
}

/** The toast after a reminder was set. */
export function reminderSetText(label: string | null | undefined, choice: string): string {
  return `Reminder set${label ? ` for "${label}"` : ''} — ${choice}`;
}
