// The summary's CSV export: UTF-8 with a byte-order mark, CR LF lines, a header table, one empty line, the data table.
import { GROUP_LABELS, type ReportFilters } from './report-filters';
import { rowLabel, type SummaryGroup } from './report-format';

type Cell = string | number | null | undefined;

/** One cell: empty when absent, an apostrophe before a leading = + - @, quoted when it holds a quote, comma, CR or LF. */
export function csvCell(value: Cell): string {
  if (value === null || value === undefined) return '';
  let text = String(value);
  if (typeof value === 'string' && /^[=+\-@]/.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

const line = (cells: Cell[]) => cells.map(csvCell).join(',');
const money = (minor: number | null | undefined) => (minor === null || minor === undefined ? '' : (minor / 100).toFixed(2));

export function csvFileName(filters: ReportFilters): string {
  return `zobrin-time-by-${filters.groupBy}-${filters.scope}-${filters.from}-to-${filters.to}.csv`;
}

function appliedFilters(params: URLSearchParams): string {
  const applied: string[] = [];
  if (params.get('project_id')) applied.push('project filter applied');
  if (params.get('goal_id')) applied.push('goal filter applied');
  if (params.get('client_id')) applied.push('client filter applied');
  if (params.get('tag')) applied.push(`tag=${params.get('tag')}`);
  if (params.get('work_type')) applied.push(`work type=${params.get('work_type')}`);
  if (params.get('project_selection')) applied.push(`project selection=${params.get('project_selection')}`);
  if (params.get('goal_selection')) applied.push(`goal selection=${params.get('goal_selection')}`);
  return applied.length ? applied.join('; ') : 'none';
}

/** The whole file as text, starting with the byte-order mark. */
export function summaryCsv(filters: ReportFilters, groups: readonly SummaryGroup[], additive: boolean): string {
  const groupLabel = GROUP_LABELS[filters.groupBy];
  const scope = filters.scope === 'me' ? 'Me' : filters.scope === 'team' ? `Team${filters.params.get('team_id') ? ' (subtree)' : ''}` : 'Whole team';
  const hierarchical = filters.groupBy === 'team' && !additive;
  const rows = hierarchical
    ? 'Hierarchical — parent rows INCLUDE their sub-teams; sum "Own minutes", not "Total"'
    : 'Flat';
  const currencies = new Set(groups.map((g) => g.currency).filter((c): c is string => Boolean(c)));
  const currency = currencies.size === 1 ? [...currencies][0]! : 'mixed currencies';
  const header = [
    line(['Report', 'Range', 'Scope', 'Grouped by', 'Rows', 'Filters']),
    line(['Time & Goals', `${filters.from} to ${filters.to}`, scope, groupLabel, rows, appliedFilters(filters.params)]),
  ];
  const dataHeader = [
    groupLabel,
    ...(hierarchical ? ['Level', 'Own minutes (excl. sub-teams)'] : []),
    'Total hours', 'Total minutes', 'Intentional minutes', 'Reactive minutes', 'Sessions', 'Goal chosen minutes', 'Goal inferred minutes',
    'Billable minutes', `Cost (${currency})`, `Billable value (${currency})`, 'Currency',
  ];
  const data = groups.map((g) =>
    line([
      rowLabel(g, filters.groupBy),
      ...(hierarchical ? [g.depth ?? 0, g.own_total_minutes ?? g.total_minutes] : []),
      (g.total_minutes / 60).toFixed(2),
      g.total_minutes,
      g.intentional_minutes,
      g.reactive_minutes,
      g.session_count,
      g.explicit_intentional_minutes ?? 0,
      g.inferred_intentional_minutes ?? 0,
      g.billable_minutes ?? 0,
      g.currency ? money(g.cost_minor) : null,
      g.currency ? money(g.billable_minor) : null,
      g.currency ?? null,
    ]),
  );
  return `\uFEFF${[...header, '', line(dataHeader), ...data].join('\r\n')}\r\n`;
}
