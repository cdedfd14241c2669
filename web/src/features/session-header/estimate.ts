// The estimate chip: its presets, how durations read, and the chip's text and title.

export const ESTIMATE_PRESETS = [15, 30, 60, 120, 240] as const;

/** "{m}m" under an hour, else "{h}h" or "{h}h {m}m". */
export function formatMinutes(minutes: number): string {
  if (minutes < 60) return `${minutes}m`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}

/** What the chip edits: a plate item's weight (with its baseline) or the session's own estimate. */
export interface EstimateSource {
  minutes: number | null;
  /** The plate item's original weight; null for a session estimate. */
  baseline: number | null;
  /** The value was derived for the user ("default" weight), not set by them. */
  derived: boolean;
}

export type EstimateTitle =
  | { key: 'estimateTooltipUnset' }
  | { key: 'estimateTooltipDerived'; estimate: string }
  | { key: 'estimateTooltipRemaining'; remaining: string; baseline: string }
  | { key: 'estimateTooltipSet'; estimate: string };

/** The chip's label ("~" before a derived value; null when empty) and its title. */
export function estimateChip(source: EstimateSource): { label: string | null; title: EstimateTitle } {
  const { minutes, baseline, derived } = source;
  if (minutes === null) return { label: null, title: { key: 'estimateTooltipUnset' } };
  const estimate = formatMinutes(minutes);
  if (derived) return { label: `~${estimate}`, title: { key: 'estimateTooltipDerived', estimate } };
  if (baseline !== null && baseline !== minutes) {
    return { label: estimate, title: { key: 'estimateTooltipRemaining', remaining: estimate, baseline: formatMinutes(baseline) } };
  }
  return { label: estimate, title: { key: 'estimateTooltipSet', estimate } };
}

/** Choosing the current preset clears it; any other sets it. */
export function afterPreset(current: number | null, preset: number): number | null {
  return current === preset ? null : preset;
}

/** A custom estimate: only positive whole minutes; null when the text is not one. */
export function parseCustomMinutes(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const minutes = Number(trimmed);
  return minutes > 0 ? minutes : null;
}
