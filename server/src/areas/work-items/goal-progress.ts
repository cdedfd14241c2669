import type { GoalRow, KeyResultRow } from './goals-repository.js';

const EPSILON = 1e-9;

/** Progress of one measured value from its start towards its target, in whole percent 0–100. */
export function measuredProgress(start: number | null, current: number | null, target: number | null): number {
  if (target === null) return 0;
  const from = start ?? 0;
  const now = current ?? from;
  if (Math.abs(target - from) < EPSILON) return now >= target ? 100 : 0;
  return Math.min(100, Math.max(0, Math.round(((now - from) / (target - from)) * 100)));
}

export function keyResultProgress(kr: Pick<KeyResultRow, 'measurement_type' | 'boolean_done' | 'start_value' | 'current_value' | 'target_value'>): number {
  if (kr.measurement_type === 'boolean') return kr.boolean_done ? 100 : 0;
  return measuredProgress(kr.start_value, kr.current_value, kr.target_value);
}

export interface GoalProgress {
  progress_pct: number | null;
  okr_progress_computed: boolean;
}

/**
 * A goal's progress: OKR goals average their key results; metric goals measure start → target;
 * automatic goals average their sub-goals (a sub-goal without progress counts as 0); the others keep the stored value.
 */
export function goalProgress(goal: GoalRow, keyResults: KeyResultRow[], childProgress: (number | null)[]): GoalProgress {
  if (goal.mode === 'okr') {
    if (keyResults.length === 0) return { progress_pct: 0, okr_progress_computed: true };
    const sum = keyResults.reduce((total, kr) => total + keyResultProgress(kr), 0);
    return { progress_pct: Math.round(sum / keyResults.length), okr_progress_computed: true };
  }
  if (goal.achievement_type === 'metric') {
    return { progress_pct: goal.metric_target === null ? null : measuredProgress(goal.metric_start, goal.metric_current, goal.metric_target), okr_progress_computed: false };
  }
  if (goal.achievement_type === 'auto_children') {
    if (childProgress.length === 0) return { progress_pct: null, okr_progress_computed: false };
    return { progress_pct: Math.round(childProgress.reduce<number>((total, value) => total + (value ?? 0), 0) / childProgress.length), okr_progress_computed: false };
  }
  return { progress_pct: goal.progress_pct, okr_progress_computed: false };
}
