// The time editor's timeline: which stretch of time it shows, its ticks, and how dragging snaps.

export const MINUTE_MS = 60_000;
export const HOUR_MS = 60 * MINUTE_MS;
export const SNAP_MS = 5 * MINUTE_MS;
export const DURATION_CAP_MIN = 720;

export interface TimeWindow {
  start: number;
  end: number;
}

function floorToHour(ms: number): number {
  const date = new Date(ms);
  date.setMinutes(0, 0, 0);
  return date.getTime();
}

function ceilToHour(ms: number): number {
  const floored = floorToHour(ms);
  return floored === ms ? ms : floorToHour(ms + HOUR_MS);
}

/**
 * The window around a session from `start` to `end` (now for a running one): padded by a quarter of its length
 * (30 minutes to 4 hours), never more than an hour past now, at most 48 hours wide, rounded out to whole hours.
 */
export function editorWindow(start: number, end: number, now: number): TimeWindow {
  const duration = Math.max(HOUR_MS, end - start);
  const padding = Math.min(4 * HOUR_MS, Math.max(30 * MINUTE_MS, duration / 4));
  let from = start - padding;
  let to = Math.min(now + HOUR_MS, end + padding);
  if (to - from > 48 * HOUR_MS) {
    from = start - HOUR_MS;
    to = Math.min(now + HOUR_MS, start + 47 * HOUR_MS);
  }
  return { start: floorToHour(from), end: ceilToHour(to) };
}

export interface Tick {
  at: number;
  major: boolean;
}

/** Every k-th hour tick is major: k = 1 up to 6 hours of window, 2 up to 12, 3 up to 24, else 6. */
export function majorTickEvery(window: TimeWindow): number {
  const hours = (window.end - window.start) / HOUR_MS;
  if (hours <= 6) return 1;
  if (hours <= 12) return 2;
  if (hours <= 24) return 3;
  return 6;
}

export function hourTicks(window: TimeWindow): Tick[] {
  const every = majorTickEvery(window);
  const ticks: Tick[] = [];
  for (let at = window.start, index = 0; at <= window.end; at += HOUR_MS, index += 1) {
    ticks.push({ at, major: index % every === 0 });
  }
  return ticks;
}

/** Local midnights strictly inside the window. */
export function dayLines(window: TimeWindow): number[] {
  const lines: number[] = [];
  const day = new Date(window.start);
  day.setHours(0, 0, 0, 0);
  for (day.setDate(day.getDate() + 1); day.getTime() < window.end; day.setDate(day.getDate() + 1)) {
    if (day.getTime() > window.start) lines.push(day.getTime());
  }
  return lines;
}

/** Where the 12-hour cap falls, when it is inside the window. */
export function capMarker(start: number, window: TimeWindow): number | null {
  const cap = start + DURATION_CAP_MIN * MINUTE_MS;
  return cap > window.start && cap < window.end ? cap : null;
}

export const snapToStep = (ms: number) => Math.round(ms / SNAP_MS) * SNAP_MS;

/** Start handle: the pointer's time on the 5-minute grid, no later than 5 minutes before the end. */
export function dragStart(pointer: number, end: number): number {
  return Math.min(snapToStep(pointer), end - SNAP_MS);
}

/** End handle: the pointer's time on the 5-minute grid, no earlier than 5 minutes after the start. */
export function dragEnd(pointer: number, start: number): number {
  return Math.max(snapToStep(pointer), start + SNAP_MS);
}

/** Panning moves the window by whole 5-minute steps. */
export function panWindow(window: TimeWindow, deltaMs: number): TimeWindow {
  const steps = Math.round(deltaMs / SNAP_MS) * SNAP_MS;
  return { start: window.start + steps, end: window.end + steps };
}
