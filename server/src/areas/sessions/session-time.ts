import type { PauseRow, SessionRow } from './sessions-repository.js';

export interface TimeEntry {
  started_at: string;
  ended_at: string | null;
  duration_seconds: number;
}

const ms = (iso: string) => Date.parse(iso);

/**
 * The tracked spans of a session: from the start to the first pause, from each resume to the next
 * pause, and from the last resume to the end (or to `now` while it runs).
 */
export function timeEntries(session: SessionRow, pauses: PauseRow[], now: number): TimeEntry[] {
  const end = session.closed_at ? ms(session.closed_at) : now;
  const entries: TimeEntry[] = [];
  let spanStart: number | null = ms(session.started_at);
  for (const pause of pauses) {
    const pausedAt = Math.min(ms(pause.paused_at), end);
    if (spanStart !== null && pausedAt > spanStart) {
      entries.push({ started_at: new Date(spanStart).toISOString(), ended_at: new Date(pausedAt).toISOString(), duration_seconds: Math.floor((pausedAt - spanStart) / 1000) });
    }
    spanStart = pause.resumed_at ? Math.max(ms(pause.resumed_at), pausedAt) : null;
  }
  if (spanStart !== null && end >= spanStart) {
    entries.push({
      started_at: new Date(spanStart).toISOString(),
      ended_at: session.closed_at ? new Date(end).toISOString() : null,
      duration_seconds: Math.floor((end - spanStart) / 1000),
    });
  }
  return entries;
}

/** Tracked seconds so far, pauses excluded. */
export function elapsedSeconds(session: SessionRow, pauses: PauseRow[], now: number): number {
  const end = session.closed_at ? ms(session.closed_at) : now;
  let paused = 0;
  for (const pause of pauses) {
    const from = ms(pause.paused_at);
    const to = pause.resumed_at ? Math.min(ms(pause.resumed_at), end) : end;
    if (to > from) paused += to - from;
  }
  return Math.max(0, Math.floor((end - ms(session.started_at) - paused) / 1000));
}
