// The sessions page's address: filters kept in the query, the range presets and the listing query built from them.
import { addDays, mondayOf } from '../../core/dates/local-dates';

export type RangePreset = 'today' | 'this_week' | 'last_7' | 'last_30' | 'this_month' | 'custom';

export const RANGE_LABELS: Record<RangePreset, string> = {
  today: 'Today',
  this_week: 'This week',
  last_7: 'Last 7 days',
  last_30: 'Last 30 days',
  this_month: 'This month',
  custom: 'Custom range',
};

export const DURATION_PRESETS = [
  { label: '< 1h', min: 0, max: 60 },
  { label: '1–4h', min: 60, max: 240 },
  { label: '4–8h', min: 240, max: 480 },
  { label: '> 4h', min: 240, max: undefined },
  { label: '> 8h', min: 480, max: undefined },
] as const;

/** Keys passed straight through to the listing. */
const PASSED_KEYS = [
  'state', 'goal_id', 'goal_selection', 'project_id', 'project_selection', 'no_goal', 'no_project', 'min_duration_min',
  'max_duration_min', 'needs_review', 'tag', 'work_type', 'source', 'task_id', 'actor_id',
] as const;

export function rangePresetOf(params: URLSearchParams): RangePreset {
  const value = params.get('range');
  return value && value in RANGE_LABELS ? (value as RangePreset) : 'last_7';
}

/** The days a preset covers, both ends inclusive, counted from `today` in the user's zone. */
export function rangeDates(preset: RangePreset, today: string, params: URLSearchParams): { from?: string; to?: string } {
  switch (preset) {
    case 'today':
      return { from: today, to: today };
    case 'this_week':
      return { from: mondayOf(today), to: today };
    case 'last_30':
      return { from: addDays(today, -29), to: today };
    case 'this_month':
      return { from: `${today.slice(0, 8)}01`, to: today };
    case 'custom':
      return { from: params.get('from') ?? undefined, to: params.get('to') ?? undefined };
    default:
      return { from: addDays(today, -6), to: today };
  }
}

/** The range picker's label. */
export function rangeLabel(preset: RangePreset, params: URLSearchParams): string {
  if (preset !== 'custom') return RANGE_LABELS[preset];
  const from = params.get('from');
  const to = params.get('to');
  if (!from && !to) return 'Pick dates';
  if (from && from === to) return from;
  return `${from ?? '…'} → ${to ?? '…'}`;
}

/** The duration picker's label: a preset's name, a chip text for other bounds, or "Any duration". */
export function durationLabel(params: URLSearchParams): string {
  const min = params.get('min_duration_min');
  const max = params.get('max_duration_min');
  if (min === null && max === null) return 'Any duration';
  const preset = DURATION_PRESETS.find((p) => String(p.min) === (min ?? '0') && (p.max === undefined ? max === null : String(p.max) === max));
  if (preset) return preset.label;
  return `Duration${min !== null ? ` ≥${min}m` : ''}${max !== null ? ` <${max}m` : ''}`;
}

/** Sets or clears keys; null or empty removes a key. */
export function withParams(params: URLSearchParams, changes: Record<string, string | null | undefined>): URLSearchParams {
  const next = new URLSearchParams(params);
  for (const [key, value] of Object.entries(changes)) {
    if (value === null || value === undefined || value === '') next.delete(key);
    else next.set(key, value);
  }
  return next;
}

/** A goal or project choice: one id, or one selection ("unset"/"none"), never both, and no legacy "no_" flag. */
export function withChoice(params: URLSearchParams, kind: 'goal' | 'project', choice: { id: string } | { selection: 'unset' | 'none' } | null) {
  return withParams(params, {
    [`${kind}_id`]: choice && 'id' in choice ? choice.id : null,
    [`${kind}_selection`]: choice && 'selection' in choice ? choice.selection : null,
    [`no_${kind}`]: null,
  });
}

/** GET /sessions for the first page (or the next, with a cursor). */
export function listingQuery(params: URLSearchParams, today: string, cursor?: string): string {
  const query = new URLSearchParams();
  for (const key of PASSED_KEYS) {
    const value = params.get(key);
    if (value) query.set(key, value);
  }
  const { from, to } = rangeDates(rangePresetOf(params), today, params);
  if (from) query.set('from', from);
  if (to) query.set('to', to);
  query.set('limit', '50');
  if (cursor) query.set('cursor', cursor);
  return query.toString();
}
