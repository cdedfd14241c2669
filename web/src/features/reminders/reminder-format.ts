// How a row of the reminders page reads.
import type { Reminder } from './reminder-api';

const KIND_LABELS: Record<Reminder['entity_type'], string> = { session: 'Session', task: 'Task', plate_item: 'Plate item' };
const MINUTE_MS = 60_000;

export function reminderKindLabel(reminder: Reminder): string {
  return KIND_LABELS[reminder.entity_type] ?? 'Item';
}

/** The row's title: the note, else the item's title, else "Reminder for a {kind}". */
export function reminderTitle(reminder: Reminder): string {
  return reminder.note || reminder.entity_title || `Reminder for a ${reminderKindLabel(reminder).toLowerCase()}`;
}

function span(ms: number): string {
  const minutes = Math.round(ms / MINUTE_MS);
  if (minutes < 60) return `${Math.max(1, minutes)}m`;
  if (minutes < 24 * 60) {
    const rest = minutes % 60;
    return rest === 0 ? `${Math.floor(minutes / 60)}h` : `${Math.floor(minutes / 60)}h ${rest}m`;
  }
  return `${Math.floor(minutes / (24 * 60))}d`;
}

/** "now" / "just now" within a minute, else "in {x}" or "{x} ago". */
export function reminderRelativeTime(remindAt: string, now: number): string {
  const diff = new Date(remindAt).getTime() - now;
  if (Math.abs(diff) < MINUTE_MS) return diff >= 0 ? 'now' : 'just now';
  return diff > 0 ? `in ${span(diff)}` : `${span(-diff)} ago`;
}

/** The clock time, with the date when it is not today. */
export function reminderClockTime(remindAt: string, now: number): string {
  const at = new Date(remindAt);
  const time = at.toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' });
  if (at.toDateString() === new Date(now).toDateString()) return time;
  return `${at.toLocaleDateString(undefined, { month: 'short', day: 'numeric' })}, ${time}`;
}
