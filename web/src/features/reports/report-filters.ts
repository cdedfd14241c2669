// The reports page's address: tabs, presets, grouping, scope and entity filters, and the server query built from them.
import { addDays, mondayOf } from '../../core/dates/local-dates';

export const TABS = ['summary', 'estimation', 'team', 'flow', 'capacity'] as const;
export type Tab = (typeof TABS)[number];
export const TAB_LABELS: Record<Tab, string> = { summary: 'Time & Goals', estimation: 'Estimation', team: 'Team', flow: 'Contribution', capacity: 'Capacity' };

export const PRESETS = [
  'today', 'this_week', 'last_week', 'last_7d', 'this_month', 'last_month', 'this_quarter', 'last_quarter', 'last_30d', 'last_90d',
  'this_year', 'last_12m', 'next_7d', 'next_14d', 'next_30d', 'custom',
] as const;
export type Preset = (typeof PRESETS)[number];
export const PRESET_LABELS: Record<Preset, string> = {
  today: 'Today', this_week: 'This week', last_week: 'Last week', last_7d: 'Last 7d', this_month: 'This month', last_month: 'Last month',
  this_quarter: 'This quarter', last_quarter: 'Last quarter', last_30d: 'Last 30d', last_90d: 'Last 90d', this_year: 'This year',
  last_12m: 'Last 12 months', next_7d: 'Next 7d', next_14d: 'Next 14d', next_30d: 'Next 30d', custom: 'Custom',
};
/** The range selector's choices: every preset but "last_quarter" and "custom". */
export const OFFERED_PRESETS = PRESETS.filter((p) => p !== 'last_quarter' && p !== 'custom');

export const GROUPS = ['goal', 'project', 'client', 'tag', 'member', 'team', 'day', 'week'] as const;
export type GroupBy = (typeof GROUPS)[number];
export const GROUP_LABELS: Record<GroupBy, string> = { goal: 'Goal', project: 'Project', client: 'Client', tag: 'Tag', member: 'Member', team: 'Department', day: 'Day', week: 'Week' };
export const OFFERED_GROUPS: GroupBy[] = ['goal', 'project', 'client', 'tag', 'member', 'day', 'week'];

export type Scope = 'me' | 'team' | 'workspace';

export const ENTITY_FILTER_KEYS = ['project_id', 'goal_id', 'client_id', 'tag', 'actor_id', 'work_type', 'project_selection', 'goal_selection'] as const;

export interface ReportFilters {
  tab: Tab;
  preset: Preset;
  from: string;
  to: string;
  groupBy: GroupBy;
  rollup: 'flat' | null;
  scope: Scope;
  params: URLSearchParams;
}

const monthEnd = (year: number, month: number) => new Date(Date.UTC(year, month + 1, 0)).toISOString().slice(0, 10);
const monthStart = (year: number, month: number) => new Date(Date.UTC(year, month, 1)).toISOString().slice(0, 10);

/** A preset's days, both ends inclusive, counted from `today`; weeks start on Monday. */
export function presetRange(preset: Exclude<Preset, 'custom'>, today: string): { from: string; to: string } {
  const [year, month] = today.split('-').map(Number) as [number, number];
  const m = month - 1;
  const quarter = Math.floor(m / 3) * 3;
  switch (preset) {
    case 'today': return { from: today, to: today };
    case 'this_week': return { from: mondayOf(today), to: today };
    case 'last_week': return { from: addDays(mondayOf(today), -7), to: addDays(mondayOf(today), -1) };
    case 'last_7d': return { from: addDays(today, -6), to: today };
    case 'this_month': return { from: monthStart(year, m), to: today };
    case 'last_month': return { from: monthStart(year, m - 1), to: monthEnd(year, m - 1) };
    case 'this_quarter': return { from: monthStart(year, quarter), to: today };
    case 'last_quarter': return { from: monthStart(year, quarter - 3), to: monthEnd(year, quarter - 1) };
    case 'last_30d': return { from: addDays(today, -29), to: today };
    case 'last_90d': return { from: addDays(today, -89), to: today };
    case 'this_year': return { from: `${year}-01-01`, to: today };
    case 'last_12m': return { from: addDays(today, -364), to: today };
    case 'next_7d': return { from: today, to: addDays(today, 6) };
    case 'next_14d': return { from: today, to: addDays(today, 13) };
    case 'next_30d': return { from: today, to: addDays(today, 29) };
  }
}

const oneOf = <T extends string>(values: readonly T[], value: string | null, fallback: T): T => (value && (values as readonly string[]).includes(value) ? (value as T) : fallback);

/** Reads the address; unknown values read as their defaults and preset ranges are recomputed from today. */
export function readFilters(params: URLSearchParams, today: string): ReportFilters {
  const preset = oneOf(PRESETS, params.get('preset'), 'last_30d');
  const fallback = presetRange('last_30d', today);
  const range = preset === 'custom'
    ? { from: params.get('from') || fallback.from, to: params.get('to') || fallback.to }
    : presetRange(preset, today);
  const scope = params.get('scope');
  return {
    tab: oneOf(TABS, params.get('tab'), 'summary'),
    preset,
    from: range.from,
    to: range.to,
    groupBy: oneOf(GROUPS, params.get('group_by'), 'goal'),
    rollup: params.get('rollup') === 'flat' ? 'flat' : null,
    scope: scope === 'team' || scope === 'workspace' ? scope : 'me',
    params,
  };
}

/** The address after changes; null or empty removes a key. */
export function withChanges(params: URLSearchParams, changes: Record<string, string | null | undefined>): URLSearchParams {
  const next = new URLSearchParams(params);
  for (const [key, value] of Object.entries(changes)) {
    if (value === null || value === undefined || value === '') next.delete(key);
    else next.set(key, value);
  }
  return next;
}

/** The report query, in its fixed order: from, to, group_by, scope, team_id, rollup, then the entity filters. */
export function reportQuery(filters: ReportFilters, options: { groupBy?: GroupBy | null } = {}): string {
  const query = new URLSearchParams({ from: filters.from, to: filters.to });
  const groupBy = options.groupBy === undefined ? filters.groupBy : options.groupBy;
  if (groupBy) query.set('group_by', groupBy);
  if (filters.scope !== 'me') query.set('scope', filters.scope);
  const teamId = filters.params.get('team_id');
  if (filters.scope === 'team' && teamId) query.set('team_id', teamId);
  if (filters.rollup === 'flat') query.set('rollup', 'flat');
  for (const key of ENTITY_FILTER_KEYS) {
    const value = filters.params.get(key);
    if (value) query.set(key, value);
  }
  return query.toString();
}

/** The address after choosing a tab; null when the team tab is locked. */
export function switchTab(filters: ReportFilters, tab: Tab, who: { isAdmin: boolean; teamReports: boolean }): URLSearchParams | null {
  if (tab === 'team' && !who.teamReports) return null;
  const scope = tab === 'capacity' ? 'team' : tab === 'flow' && who.isAdmin ? 'workspace' : 'me';
  const changes: Record<string, string | null> = {
    tab: tab === 'summary' ? null : tab,
    actor_id: null,
    scope: scope === 'me' ? null : scope,
    team_id: tab === 'capacity' ? filters.params.get('team_id') : null,
  };
  if (tab === 'capacity' && !filters.preset.startsWith('next_')) Object.assign(changes, { preset: 'next_14d', from: null, to: null });
  return withChanges(filters.params, changes);
}

/** How many entity filters are set, for the empty-result notice. */
export function activeFilterCount(params: URLSearchParams): number {
  return ['project_id', 'goal_id', 'client_id', 'tag', 'actor_id', 'work_type', 'project_selection', 'goal_selection'].filter((key) => params.get(key)).length;
}

export const CLEARED_FILTERS = Object.fromEntries(['project_id', 'goal_id', 'client_id', 'tag', 'actor_id', 'work_type', 'project_selection', 'goal_selection'].map((key) => [key, null]));
