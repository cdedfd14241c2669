// The timeline page's bars: entries and activity spans placed as percentages of one local day.

export interface TimelineEntry {
  entry_id: string;
  session_id: string;
  intent_text: string;
  started_at: string;
  ended_at?: string | null;
  state: string;
  project_name?: string | null;
  project_color?: string | null;
  user_tags?: string[];
}

export interface PlacedBlock {
  entry: TimelineEntry;
  left: number;
  width: number;
  roundLeft: boolean;
  roundRight: boolean;
}

const DAY_MS = 86_400_000;
const MIN_WIDTH = 0.35;
const TOUCH = 0.12;

/** Minutes from start to end (or now), rounded. */
export function entryMinutes(entry: Pick<TimelineEntry, 'started_at' | 'ended_at'>, now: number): number {
  return Math.round(((entry.ended_at ? Date.parse(entry.ended_at) : now) - Date.parse(entry.started_at)) / 60_000);
}

/** A span clipped to the day as [left, width] percentages, or null when nothing of it is left. */
export function clipToDay(startMs: number, endMs: number, dayStart: number): { left: number; width: number } | null {
  const from = Math.max(startMs, dayStart);
  const to = Math.min(endMs, dayStart + DAY_MS);
  if (to <= from) return null;
  return { left: ((from - dayStart) / DAY_MS) * 100, width: ((to - from) / DAY_MS) * 100 };
}

/** The day's blocks; an end stays square where another block meets it within 0.12 %. */
export function placeBlocks(entries: readonly TimelineEntry[], dayStart: number, now: number): PlacedBlock[] {
  const placed = entries.flatMap((entry) => {
    const clip = clipToDay(Date.parse(entry.started_at), entry.ended_at ? Date.parse(entry.ended_at) : now, dayStart);
    return clip ? [{ entry, left: clip.left, width: Math.max(MIN_WIDTH, clip.width) }] : [];
  });
  return placed.map((block) => {
    const right = block.left + block.width;
    return {
      ...block,
      roundLeft: !placed.some((other) => other !== block && Math.abs(other.left + other.width - block.left) <= TOUCH),
      roundRight: !placed.some((other) => other !== block && Math.abs(other.left - right) <= TOUCH),
    };
  });
}

/** "Total: {h}h {m}m across {n} session(s)". */
export function totalLine(entries: readonly TimelineEntry[], now: number): string {
  const minutes = entries.reduce((sum, entry) => sum + entryMinutes(entry, now), 0);
  return `Total: ${Math.floor(minutes / 60)}h ${minutes % 60}m across ${entries.length} session${entries.length === 1 ? '' : 's'}`;
}

/** Where the hover text anchors: its left edge, its centre or its right edge. */
export function hoverAnchor(centre: number): 'left' | 'centre' | 'right' {
  if (centre < 12) return 'left';
  if (centre > 88) return 'right';
  return 'centre';
}
