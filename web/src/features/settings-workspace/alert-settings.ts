// The proactive-alert thresholds: each field's range and the value it takes when left empty.

export interface AlertSettings {
  proactive_alerts_enabled: boolean;
  stalled_task_threshold_days: number;
  at_risk_buffer_days: number;
  reactive_ratio_warning_pct: number;
  estimation_drift_threshold_pct: number;
}

export type ThresholdField = Exclude<keyof AlertSettings, 'proactive_alerts_enabled'>;

export const THRESHOLDS: ReadonlyArray<{ field: ThresholdField; label: string; hint?: string; min: number; max: number; fallback: number }> = [
  { field: 'stalled_task_threshold_days', label: 'Stalled task threshold (days)', hint: 'Flag tasks in progress with no session activity for this many days', min: 1, max: 30, fallback: 3 },
  { field: 'at_risk_buffer_days', label: 'At-risk buffer (days)', min: 1, max: 60, fallback: 7 },
  { field: 'reactive_ratio_warning_pct', label: 'Reactive ratio warning (%)', hint: 'Warn when reactive sessions exceed this percentage of total work', min: 0, max: 100, fallback: 40 },
  { field: 'estimation_drift_threshold_pct', label: 'Estimation drift threshold (%)', hint: 'Flag goals where average session overrun exceeds this percentage', min: 0, max: 500, fallback: 50 },
];

/**
 * The number a threshold field holds: empty or not a number takes the default, as does 0 where the range
 * starts at 1; a typed 0 stays 0 where the range allows it. Values outside the range are brought into it.
 */
export function thresholdValue(typed: string, range: { min: number; max: number; fallback: number }): number {
  const value = Number(typed.trim());
  if (typed.trim() === '' || !Number.isFinite(value)) return range.fallback;
  const whole = Math.round(value);
  if (whole === 0 && range.min > 0) return range.fallback;
  return Math.min(range.max, Math.max(range.min, whole));
}
