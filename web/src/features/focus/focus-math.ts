// Focus sprint arithmetic: time left, whether a sprint runs, and how the countdown reads.

export interface FocusSprint {
  focus_sprint_id: string;
  started_at: string;
  planned_minutes: number;
  ended_at: string | null;
  end_reason?: 'completed' | 'cancelled' | null;
  session_id?: string | null;
  plate_item_id?: string | null;
}

export const FOCUS_PRESETS = [3, 5, 10, 15, 25, 45, 60, 90, 120] as const;
export const DEFAULT_FOCUS_MINUTES = 45;
export const CUSTOM_FOCUS_MIN = 3;
export const CUSTOM_FOCUS_MAX = 480;
export const TIMER_TAB_PRESETS = [5, 10, 15, 25, 30, 45] as const;
/** Below this share of the planned time left, the ring turns terracotta. */
export const LOW_TIME_SHARE = 0.2;

/** max(0, ceil((start + planned − now) / 1 s)). */
export function remainingSeconds(sprint: FocusSprint, now: number): number {
  const end = new Date(sprint.started_at).getTime() + sprint.planned_minutes * 60_000;
  return Math.max(0, Math.ceil((end - now) / 1000));
}

/** A sprint runs while it has no end and time is left. */
export function isSprintRunning(sprint: FocusSprint | null, now: number): boolean {
  return sprint !== null && sprint.ended_at === null && remainingSeconds(sprint, now) > 0;
}

/** An unended sprint whose time is up is due for completion (once). */
export function isSprintDue(sprint: FocusSprint | null, now: number): boolean {
  return sprint !== null && sprint.ended_at === null && remainingSeconds(sprint, now) === 0;
}

/** M:SS, minutes unpadded. */
export function formatCountdown(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

/** Share of the planned time already used, 0 to 1. */
export function sprintProgress(sprint: FocusSprint, remaining: number): number {
  const planned = sprint.planned_minutes * 60;
  return planned > 0 ? Math.min(1, Math.max(0, 1 - remaining / planned)) : 1;
}

export function isLowOnTime(sprint: FocusSprint, remaining: number): boolean {
  return remaining < sprint.planned_minutes * 60 * LOW_TIME_SHARE;
}

/** Whole minutes left until `until`, shown "{m}m", "{h}h" or "{h}h {m}m". */
export function formatDndLeft(until: string, now: number): string {
  const minutes = Math.max(0, Math.ceil((new Date(until).getTime() - now) / 60_000));
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  if (hours === 0) return `${rest}m`;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}
