/** A session's span in epoch milliseconds; `end` is its close, or now while it runs. */
export interface Span {
  id: string;
  start: number;
  end: number;
  running: boolean;
}

export interface OverlapPlan {
  /** Neighbours lying wholly inside the edited span: archived. */
  archive: string[];
  /** Neighbours reaching into the edited span: moved out of it. */
  trim: Array<{ id: string; start: number; end: number }>;
}

/**
 * How an edited span [start, end] pushes its neighbours aside. Every neighbour whose span intersects it is
 * overlapping; one wholly inside is archived; one starting earlier keeps its part before the edit (a running one
 * its part after, since it must keep running); one starting inside keeps its part after the edit.
 */
export function planOverlaps(edited: { start: number; end: number }, neighbours: Span[]): OverlapPlan {
  const plan: OverlapPlan = { archive: [], trim: [] };
  for (const other of neighbours) {
    if (!(other.start < edited.end && edited.start < other.end)) continue;
    if (other.start >= edited.start && other.end <= edited.end && !other.running) plan.archive.push(other.id);
    else if (other.start < edited.start && !other.running) plan.trim.push({ id: other.id, start: other.start, end: edited.start });
    else plan.trim.push({ id: other.id, start: Math.max(other.start, edited.end), end: other.end });
  }
  return plan;
}
