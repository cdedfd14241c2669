// The sessions page's day timeline: blocks clipped to one local day, edge drags and the neighbour they would overlap.
import type { ListedSession } from './session-rules';

export const PX_PER_HOUR = 70;
export const DAY_WIDTH_PX = 24 * PX_PER_HOUR;
export const SNAP_MIN = 5;
export const CAP_MIN = 720;
const MINUTE = 60_000;

export interface DayBlock {
  session: ListedSession;
  /** Drawn span, clipped to the day. */
  startMs: number;
  endMs: number;
  clippedStart: boolean;
  clippedEnd: boolean;
}

/** Closed sessions overlapping [dayStart, dayEnd), clipped to it, in time order. */
export function dayBlocks(sessions: readonly ListedSession[], dayStart: number, dayEnd: number): DayBlock[] {
  return sessions
    .filter((s) => s.closed_at && (s.state === 'closed' || s.state === 'enriched'))
    .map((session) => ({ session, start: Date.parse(session.started_at), end: Date.parse(session.closed_at!) }))
    .filter(({ start, end }) => start < dayEnd && end > dayStart)
    .sort((a, b) => a.start - b.start)
    .map(({ session, start, end }) => ({
      session,
      startMs: Math.max(start, dayStart),
      endMs: Math.min(end, dayEnd),
      clippedStart: start < dayStart,
      clippedEnd: end > dayEnd,
    }));
}

export const pxAt = (ms: number, dayStart: number) => ((ms - dayStart) / 3_600_000) * PX_PER_HOUR;
export const msAtPx = (px: number, dayStart: number) => dayStart + (px / PX_PER_HOUR) * 3_600_000;

/** The hover marker's time: the pointer snapped to 5 minutes. */
export function snappedMs(px: number, dayStart: number): number {
  const step = SNAP_MIN * MINUTE;
  return dayStart + Math.round((msAtPx(px, dayStart) - dayStart) / step) * step;
}

export type Edge = 'start' | 'end';

/** Where a dragged edge lands: with the pointer, inside the day, at least one minute from the other edge. */
export function draggedEdge(block: DayBlock, edge: Edge, pointerMs: number, dayStart: number, dayEnd: number): number {
  const at = Math.round(Math.min(dayEnd, Math.max(dayStart, pointerMs)) / MINUTE) * MINUTE;
  return edge === 'start' ? Math.min(at, block.endMs - MINUTE) : Math.max(at, block.startMs + MINUTE);
}

/** The neighbour the new edge would overlap: the previous block for a start, the next for an end. */
export function overlappedNeighbour(blocks: readonly DayBlock[], index: number, edge: Edge, newMs: number): DayBlock | null {
  if (edge === 'start') {
    const previous = blocks[index - 1];
    return previous && newMs < previous.endMs ? previous : null;
  }
  const next = blocks[index + 1];
  return next && newMs > next.startMs ? next : null;
}

/** The session's full span after the edge moves (the unclipped other edge kept). */
export function editedSpan(block: DayBlock, edge: Edge, newMs: number): { startMs: number; endMs: number } {
  const start = Date.parse(block.session.started_at);
  const end = Date.parse(block.session.closed_at!);
  return edge === 'start' ? { startMs: newMs, endMs: end } : { startMs: start, endMs: newMs };
}

export function exceedsCap(span: { startMs: number; endMs: number }): boolean {
  return span.endMs - span.startMs > CAP_MIN * MINUTE;
}
