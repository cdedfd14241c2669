/** The day strip's geometry: blocks for tracked time, meetings and planned work, the overflow zone and the axis. */

export interface TrackedEntry {
  session_id?: string;
  intent_text: string;
  started_at: string;
  ended_at?: string | null;
}

export interface StripItem {
  plate_item_id: string;
  title: string;
  status: string;
  entity_type?: string;
  weight_min?: number | null;
  event_starts_at?: string | null;
  event_ends_at?: string | null;
  has_live_session?: boolean;
  goal_id?: string | null;
  goal_title?: string | null;
  project_id?: string | null;
  project_name?: string | null;
}

export interface StripCapacity {
  planned_min?: number | null;
  available_min?: number | null;
}

export const MEETING_COLOUR = '#3E6B8F';
export const PLANNED_TOTAL_COLOUR = '#B98A2E';
/** The overflow zone shows at most this many hours past the working window. */
export const OVERFLOW_ZONE_HOURS = 4;
export const ESTIMATE_CHOICES = [5, 15, 25, 45, 60, 120, 180, 240] as const;
export const DURATION_CAP_MIN = 720;

const HOUR_MS = 3_600_000;
const MINUTE_MS = 60_000;

export type SegmentTarget =
  | { kind: 'session'; sessionId?: string; intent: string; start: number; end: number | null; live: boolean }
  | { kind: 'meeting'; item: StripItem }
  | { kind: 'plate'; item: StripItem; over: boolean };

export interface Segment {
  start: number;
  end: number;
  colour: 'moss' | 'terracotta' | typeof MEETING_COLOUR;
  opacity: number;
  tooltip: string;
  target: SegmentTarget;
}

export interface PlacedSegment extends Segment {
  left: number;
  width: number;
}

export interface StripInput {
  tracked: TrackedEntry[];
  items: StripItem[];
  startHour: number;
  endHour: number;
  timeZone?: string;
  compact?: boolean;
  now: number;
}

export interface StripLayout {
  dayStart: number;
  windowEnd: number;
  axisEnd: number;
  now: number;
  segments: PlacedSegment[];
  overflowMin: number;
  residualMin: number;
  extensionHours: number;
  nowPercent: number;
  windowEndPercent: number;
  labels: AxisLabel[];
}

export interface AxisLabel {
  hour: number;
  text: string;
  percent: number;
  boundary?: boolean;
}

function validZone(timeZone: string | undefined): string | undefined {
  if (!timeZone) return undefined;
  try {
    new Intl.DateTimeFormat('en-US', { timeZone });
    return timeZone;
  } catch {
    return undefined;
  }
}

function zoneParts(ms: number, timeZone: string) {
  const formatter = new Intl.DateTimeFormat('en-US', {
    timeZone, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric',
  });
  const v = Object.fromEntries(formatter.formatToParts(new Date(ms)).map((part) => [part.type, Number(part.value)]));
  return { year: v.year!, month: v.month!, day: v.day!, hour: v.hour!, minute: v.minute!, second: v.second! };
}

/** Hour h of today as an instant: local time, or the given zone's wall clock (bad zones fall back to local). */
export function hourToInstant(hour: number, now: number, timeZone?: string): number {
  const zone = validZone(timeZone);
  if (!zone) {
    const local = new Date(now);
    return new Date(local.getFullYear(), local.getMonth(), local.getDate(), hour).getTime();
  }
  const p = zoneParts(now, zone);
  const offset = Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second) - Math.floor(now / 1000) * 1000;
  return Date.UTC(p.year, p.month - 1, p.day, hour) - offset;
}

/** Hour and two-digit minute of an instant, local or in the zone. */
export function clockTime(ms: number, timeZone?: string): string {
  const zone = validZone(timeZone);
  const { hour, minute } = zone ? zoneParts(ms, zone) : { hour: new Date(ms).getHours(), minute: new Date(ms).getMinutes() };
  return `${hour}:${String(minute).padStart(2, '0')}`;
}

/** Estimate choices read "5m" … "45m", then "{h}h" or "{h}h{m}". */
export function formatEstimate(minutes: number): string {
  if (minutes < 60) return `${minutes}m`;
  const rest = minutes % 60;
  return rest === 0 ? `${minutes / 60}h` : `${Math.floor(minutes / 60)}h${rest}`;
}

/** 0 → "12am", 12 → "12pm", 18 → "6pm", 24 → "12am". */
export function hourLabel(hour: number): string {
  return `${hour % 12 === 0 ? 12 : hour % 12}${hour % 24 < 12 ? 'am' : 'pm'}`;
}

export function layoutStrip(input: StripInput): StripLayout {
  const { tracked, items, startHour, endHour, timeZone, compact = false, now } = input;
  const S = hourToInstant(startHour, now, timeZone);
  const W = hourToInstant(endHour, now, timeZone);
  const limitHour = Math.min(24, endHour + OVERFLOW_ZONE_HOURS);
  const A = hourToInstant(limitHour, now, timeZone);
  const time = (ms: number) => clockTime(ms, timeZone);
  const segments: Segment[] = [];

  for (const entry of tracked) {
    const start = Date.parse(entry.started_at);
    const end = entry.ended_at ? Date.parse(entry.ended_at) : now;
    if (!(end > start)) continue;
    segments.push({
      start, end, colour: 'moss', opacity: 1,
      tooltip: `${entry.intent_text || 'Session'} · ${time(start)} – ${entry.ended_at ? time(end) : 'now'}`,
      target: { kind: 'session', sessionId: entry.session_id, intent: entry.intent_text, start, end: entry.ended_at ? end : null, live: !entry.ended_at },
    });
  }

  const meetings = items
    .filter((item) => item.status !== 'removed' && item.entity_type === 'calendar_event' && item.event_starts_at && item.event_ends_at)
    .map((item) => ({ item, start: Date.parse(item.event_starts_at!), end: Date.parse(item.event_ends_at!) }))
    .sort((a, b) => a.start - b.start)
    .filter((meeting) => meeting.end > meeting.start);
  for (const { item, start, end } of meetings) {
    segments.push({
      start, end, colour: MEETING_COLOUR, opacity: end <= now ? 1 : 0.4,
      tooltip: `${item.title} · ${time(start)} – ${time(end)} · ${item.weight_min ?? 0}m`,
      target: { kind: 'meeting', item },
    });
  }

  const obstacles = meetings.filter((meeting) => meeting.end > now);
  let cursor = Math.max(now, S);
  let overflowMin = 0;
  let residualMin = 0;
  let next = 0;
  for (const item of items.filter((candidate) => candidate.status === 'active' && candidate.entity_type !== 'calendar_event')) {
    let remaining = (item.weight_min ?? 0) * MINUTE_MS;
    while (remaining > 0 && cursor < A) {
      while (next < obstacles.length && obstacles[next]!.start <= cursor) {
        cursor = Math.max(cursor, obstacles[next]!.end);
        next += 1;
      }
      const stop = Math.min(next < obstacles.length ? obstacles[next]!.start : A, cursor < W ? W : A);
      if (!(stop > cursor)) break;
      const length = Math.min(remaining, stop - cursor);
      const over = cursor >= W;
      if (over) overflowMin += Math.round(length / MINUTE_MS);
      segments.push({
        start: cursor, end: cursor + length,
        colour: over ? 'terracotta' : 'moss', opacity: over ? 0.55 : 0.35,
        tooltip: over ? `${item.title} · ~${item.weight_min}m · past ${time(W)}` : `${item.title} · ~${item.weight_min}m planned`,
        target: { kind: 'plate', item, over },
      });
      cursor += length;
      remaining -= length;
    }
    if (remaining > 0) {
      const minutes = Math.round(remaining / MINUTE_MS);
      overflowMin += minutes;
      residualMin += minutes;
    }
  }

  let extension = segments.reduce((largest, segment) => Math.max(largest, segment.end - W), 0);
  if (!compact) extension = Math.max(extension, now - W);
  if (residualMin > 0) extension = A - W;
  const extensionHours = Math.min(OVERFLOW_ZONE_HOURS, Math.max(0, limitHour - endHour), Math.ceil(Math.max(0, extension) / HOUR_MS));
  const axisEnd = W + extensionHours * HOUR_MS;
  const percent = (t: number) => Math.min(100, Math.max(0, ((t - S) / Math.max(1, axisEnd - S)) * 100));

  const placed: PlacedSegment[] = [];
  for (const segment of segments) {
    const left = percent(segment.start);
    const trueWidth = percent(segment.end) - left;
    if (trueWidth <= 0.15) continue;
    placed.push({ ...segment, left, width: Math.max(0.5, trueWidth) });
  }

  return {
    dayStart: S, windowEnd: W, axisEnd, now, segments: placed, overflowMin, residualMin, extensionHours,
    nowPercent: percent(now), windowEndPercent: percent(W),
    labels: axisLabels(startHour, endHour, extensionHours),
  };
}

export function axisLabels(startHour: number, endHour: number, extensionHours: number): AxisLabel[] {
  const lastHour = endHour + extensionHours;
  const span = Math.max(1e-9, lastHour - startHour);
  const at = (hour: number) => ((hour - startHour) / span) * 100;
  const labels: AxisLabel[] = [{ hour: startHour, text: hourLabel(startHour), percent: 0 }];
  const candidates = [12];
  if (extensionHours === 0) candidates.push(Math.round(startHour + 0.75 * (lastHour - startHour)));
  for (const hour of candidates) {
    if (hour > startHour && hour < endHour && !labels.some((label) => label.hour === hour)) labels.push({ hour, text: hourLabel(hour), percent: at(hour) });
  }
  if (extensionHours > 0) labels.push({ hour: endHour, text: hourLabel(endHour), percent: at(endHour), boundary: true });
  labels.push({ hour: lastHour, text: hourLabel(lastHour), percent: 100 });
  return labels;
}

export type PopoverPlacement = { anchor: 'left' | 'right' | 'centre'; arrowPercent: number } | { anchor: 'edge'; arrowPercent: number };

/** Where the hover text or popover sits for a point on the bar (percent), on narrow or wide screens. */
export function popoverPlacement(pointPercent: number, narrow: boolean): PopoverPlacement {
  if (narrow) return { anchor: 'edge', arrowPercent: Math.min(96, Math.max(3, pointPercent)) };
  if (pointPercent < 15) return { anchor: 'left', arrowPercent: pointPercent };
  if (pointPercent > 85) return { anchor: 'right', arrowPercent: pointPercent };
  return { anchor: 'centre', arrowPercent: pointPercent };
}

/** The whole hour of a working-hours time ("09:30" → 9), or the fallback when there is none. */
export function workingHourOf(value: unknown, fallback: number): number {
  const hour = typeof value === 'string' ? Number.parseInt(value, 10) : NaN;
  return Number.isFinite(hour) ? hour : fallback;
}
