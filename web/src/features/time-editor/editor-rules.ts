// The time editor's checks and its reading of overlapping sessions.
import { DURATION_CAP_MIN, MINUTE_MS } from './editor-window';

const FUTURE_TOLERANCE_MS = 60_000;

export interface EditedTimes {
  intent: string;
  start: number | null;
  end: number | null;
  running: boolean;
}

/** The first failing rule's text, or null when the edit may be saved. */
export function validateEdit({ intent, start, end, running }: EditedTimes, now: number): string | null {
  if (intent.trim() === '') return 'Session text is required.';
  if (start === null || Number.isNaN(start)) return 'Start time is required.';
  if (start > now + FUTURE_TOLERANCE_MS) return 'Start cannot be in the future.';
  if (running) return (now - start) / MINUTE_MS > DURATION_CAP_MIN ? 'Duration would exceed 12h cap.' : null;
  if (end === null || Number.isNaN(end)) return 'End time is required.';
  if (end <= start) return 'End must be after start.';
  if ((end - start) / MINUTE_MS > DURATION_CAP_MIN) return 'Duration exceeds 12h cap.';
  if (end > now + FUTURE_TOLERANCE_MS) return 'End cannot be in the future.';
  return null;
}

export interface Neighbour {
  session_id: string;
  intent_text: string;
  started_at: string;
  closed_at: string | null;
}

export interface Overlaps {
  archive: Neighbour[];
  trim: Neighbour[];
}

/** Neighbours whose span meets the edited one: those wholly inside are archived, the others trimmed. */
export function classifyOverlaps(sessionId: string, start: number, end: number, neighbours: readonly Neighbour[], now: number): Overlaps {
  const result: Overlaps = { archive: [], trim: [] };
  for (const other of neighbours) {
    if (other.session_id === sessionId) continue;
    const otherStart = new Date(other.started_at).getTime();
    const otherEnd = other.closed_at ? new Date(other.closed_at).getTime() : now;
    if (!(otherStart < end && start < otherEnd)) continue;
    if (otherStart >= start && otherEnd <= end) result.archive.push(other);
    else result.trim.push(other);
  }
  return result;
}

const sessions = (n: number) => (n === 1 ? 'session' : 'sessions');

/** The overlap warning's lines, in order; empty when nothing overlaps. */
export function overlapWarning({ archive, trim }: Overlaps): string[] {
  const total = archive.length + trim.length;
  if (total === 0) return [];
  const lines = [`Overlaps ${total} adjacent ${sessions(total)}`];
  for (const other of archive.slice(0, 3)) lines.push(`Will archive “${other.intent_text}”`);
  for (const other of trim.slice(0, 3)) lines.push(`Will trim “${other.intent_text}” to make room.`);
  if (archive.length > 3) lines.push(`+ ${archive.length - 3} more ${sessions(archive.length - 3)} will be archived.`);
  if (trim.length > 3) lines.push(`+ ${trim.length - 3} more ${sessions(trim.length - 3)} will be trimmed.`);
  if (archive.length > 0) lines.push('Archived sessions stay in the database — you can find them in views that opt into archived data.');
  return lines;
}

/** "{h}h {m}m" for a duration shown beside the fields. */
export function formatDuration(ms: number): string {
  const minutes = Math.max(0, Math.round(ms / MINUTE_MS));
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  if (hours === 0) return `${rest}m`;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}
