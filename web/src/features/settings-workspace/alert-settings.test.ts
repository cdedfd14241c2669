import { describe, expect, it } from 'vitest';
import { THRESHOLDS, thresholdValue } from './alert-settings';

const range = (field: string) => THRESHOLDS.find((each) => each.field === field)!;

describe('thresholdValue', () => {
  it.each([
    ['stalled_task_threshold_days', '', 3],
    ['stalled_task_threshold_days', 'abc', 3],
    ['stalled_task_threshold_days', '0', 3],
    ['stalled_task_threshold_days', '45', 30],
    ['reactive_ratio_warning_pct', '0', 0],
    ['reactive_ratio_warning_pct', '', 40],
    ['estimation_drift_threshold_pct', '0', 0],
    ['estimation_drift_threshold_pct', '120', 120],
  ])('%s typed "%s" is saved as %d', (field, typed, saved) => {
    expect(thresholdValue(typed, range(field))).toBe(saved);
  });
});
