import type { KeyResult } from './goal-types';

const EPSILON = 1e-9;

/**
 * One key result's progress in whole percent: a boolean is 100 or 0; otherwise the way from start (0 when absent)
 * to target travelled by current (start when absent), clamped; a target equal to the start is reached or not.
 */
export function keyResultProgress(kr: Pick<KeyResult, 'measurement_type' | 'boolean_done' | 'start_value' | 'current_value' | 'target_value'>): number {
  if (kr.measurement_type === 'boolean') return kr.boolean_done ? 100 : 0;
  if (kr.target_value === null) return 0;
  const start = kr.start_value ?? 0;
  const current = kr.current_value ?? start;
  if (Math.abs(kr.target_value - start) < EPSILON) return current >= kr.target_value ? 100 : 0;
  return Math.min(100, Math.max(0, Math.round(((current - start) / (kr.target_value - start)) * 100)));
}
