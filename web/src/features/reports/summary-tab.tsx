import { useMemo } from 'react';
import { addDays } from '../../core/dates/local-dates';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Button, IconButton } from '../../core/ui/button';
import { EmptyState } from '../../core/ui/empty-state';
import { Download, ExternalLink } from '../../core/ui/icons';
import { DailyBars, RatioChart, type DailyPoint } from './report-charts';
import { CLEARED_FILTERS, GROUP_LABELS, activeFilterCount, reportQuery, type GroupBy, type ReportFilters } from './report-filters';
import { formatMinutes, orderDepartments, rowLabel, type SummaryGroup } from './report-format';
import { csvFileName, summaryCsv } from './summary-csv';
import { useReport } from './use-report';

export interface Summary {
  group_by: GroupBy;
  totals: { total_minutes: number; intentional_minutes: number; reactive_minutes: number; ratio: number };
  groups: SummaryGroup[];
  hierarchy?: { additive: boolean };
  ratio_over_time?: DailyPoint[];
  coverage?: { incomplete: boolean; reason: string | null; raw_since: string | null; aggregated_below_horizon: boolean };
}

const REASONS: Record<string, string> = {
  tag_filter: 'Tags are stored per session, so tagged time can only be counted while the sessions themselves are still here.',
  selection_filter: '“None” and “Not set” are only distinguishable while the sessions are still here — filtering on them limits this report to the recent window.',
  plate_chains: 'Plate items are removed as a whole chain, so older estimates drop out of this list rather than being summarised.',
};

const shortDate = (date: string) => new Intl.DateTimeFormat(undefined, { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' }).format(Date.parse(`${date.slice(0, 10)}T12:00:00Z`));

function download(name: string, text: string) {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/** Every day of the range, with the day-grouped answer's minutes (zero where nothing was tracked). */
function dailyPoints(filters: ReportFilters, days: Summary | null): DailyPoint[] {
  const byDay = new Map((days?.groups ?? []).map((g) => [g.key, g]));
  const points: DailyPoint[] = [];
  for (let day = filters.from; day <= filters.to && points.length < 400; day = addDays(day, 1)) {
    const g = byDay.get(day);
    points.push({ date: day, intentional_minutes: g?.intentional_minutes ?? 0, reactive_minutes: g?.reactive_minutes ?? 0 });
  }
  return points;
}

/** The sessions page address for a row, when its grouping has one. */
function sessionsLink(filters: ReportFilters, group: SummaryGroup): string | null {
  const query = new URLSearchParams({ range: 'custom', from: filters.from, to: filters.to });
  switch (filters.groupBy) {
    case 'goal': query.set(group.key ? 'goal_id' : 'no_goal', group.key ?? 'true'); break;
    case 'project': query.set(group.key ? 'project_id' : 'no_project', group.key ?? 'true'); break;
    case 'tag': if (!group.key) return null; query.set('tag', group.key); break;
    case 'day': if (!group.key) return null; query.set('from', group.key); query.set('to', group.key); break;
    case 'week': if (!group.key) return null; query.set('from', group.key); query.set('to', addDays(group.key, 6)); break;
    default: return null;
  }
  return `/sessions?${query}`;
}

/** The filter a chosen row applies, or null when the row filters nothing. */
function rowFilter(groupBy: GroupBy, key: string | null): Record<string, string | null> | null {
  switch (groupBy) {
    case 'goal': return key ? { goal_id: key, goal_selection: null } : { goal_id: null, goal_selection: 'unset' };
    case 'project': return key ? { project_id: key, project_selection: null } : { project_id: null, project_selection: 'unset' };
    case 'client': return key ? { client_id: key } : null;
    case 'tag': return key ? { tag: key } : null;
    default: return null;
  }
}

export function SummaryView({ filters, summary, loading, onChange }: { filters: ReportFilters; summary: Summary | null; loading: boolean; onChange(changes: Record<string, string | null>): void }) {
  const navigate = useWorkspaceNavigate();
  const days = useReport<Summary>(`/reports/summary?${reportQuery(filters, { groupBy: 'day' })}`);
  const groups = useMemo(() => {
    if (!summary) return [];
    return summary.group_by === 'team' && summary.hierarchy?.additive === false ? orderDepartments(summary.groups) : summary.groups;
  }, [summary]);

  if (!summary) return loading ? <p role="status">Loading…</p> : <EmptyState title="This fills in after your first few sessions — intentional vs reactive time, estimates vs reality, and where the week actually went." />;

  const { totals, coverage } = summary;
  const additive = summary.hierarchy?.additive !== false;
  const leafRows = additive ? groups : groups.filter((g) => !g.descendant_count);
  const explicit = leafRows.reduce((s, g) => s + (g.explicit_intentional_minutes ?? 0), 0);
  const inferred = leafRows.reduce((s, g) => s + (g.inferred_intentional_minutes ?? 0), 0);
  const ratio = Math.round(totals.ratio * 100);
  const filterCount = activeFilterCount(filters.params);
  const hasMoney = groups.some((g) => g.cost_minor !== null && g.cost_minor !== undefined);
  const departments = summary.group_by === 'team';

  return (
    <div className="report-summary">
      {coverage?.incomplete ? (
        <p className="report-notice">
          This view only covers {coverage.raw_since ? `work since ${shortDate(coverage.raw_since)}` : 'the recent window'}. {coverage.reason ? REASONS[coverage.reason] ?? '' : ''}
        </p>
      ) : coverage?.aggregated_below_horizon ? (
        <p className="report-notice">
          Totals cover the whole range. Individual sessions are only kept{coverage.raw_since ? ` back to ${shortDate(coverage.raw_since)}` : ' for a limited window'} — before that Zobrin keeps the daily numbers and lets the descriptions you wrote go.
        </p>
      ) : null}
      {totals.total_minutes === 0 && filterCount > 0 && (
        <div className="report-notice">
          No closed sessions match the current filters ({filterCount} active) in this range — your data is still here.{' '}
          <Button size="sm" tone="secondary" onClick={() => onChange(CLEARED_FILTERS)}>Clear filters</Button>
        </div>
      )}
      <dl className="report-figures">
        <div><dt>Total time</dt><dd>{formatMinutes(totals.total_minutes)}</dd></div>
        <div><dt>Intentional</dt><dd className="report-intentional">{formatMinutes(totals.intentional_minutes)}</dd></div>
        <div><dt>Reactive</dt><dd className="report-reactive">{formatMinutes(totals.reactive_minutes)}</dd></div>
        <div><dt>Intentional ratio</dt><dd className={ratio >= 60 ? 'report-intentional' : 'report-reactive'}>{ratio}%</dd></div>
      </dl>
      <p className="report-split">Goal chosen {formatMinutes(explicit)} · goal inferred {formatMinutes(inferred)}</p>
      <RatioChart points={summary.ratio_over_time ?? []} />
      <div className="report-table-head">
        <h2>Time by {GROUP_LABELS[summary.group_by].toLowerCase()}</h2>
        <IconButton
          label="Export these rows as CSV"
          icon={Download}
          tone="secondary"
          size="sm"
          disabled={groups.length === 0}
          onClick={() => download(csvFileName(filters), summaryCsv(filters, groups, additive))}
        />
      </div>
      <table className="report-table">
        <thead>
          <tr>
            <th scope="col">{GROUP_LABELS[summary.group_by]}</th>
            {departments && <th scope="col">Own</th>}
            {departments && <th scope="col">Sub-teams</th>}
            <th scope="col">Intentional</th>
            <th scope="col">Reactive</th>
            <th scope="col">Sessions</th>
            {hasMoney && <th scope="col">Cost</th>}
            <th scope="col"><span className="visually-hidden">Actions</span></th>
          </tr>
        </thead>
        <tbody>
          {groups.map((g) => {
            const filter = rowFilter(summary.group_by, g.key);
            const link = sessionsLink(filters, g);
            const label = rowLabel(g, summary.group_by);
            return (
              <tr key={g.key ?? '∅'}>
                <th scope="row" style={departments ? { paddingLeft: `${(g.depth ?? 0) * 16 + 8}px` } : undefined}>
                  {filter ? <button type="button" className="report-row-button" onClick={() => onChange(filter)}>{label}</button> : label}
                </th>
                {departments && <td>{formatMinutes(g.own_total_minutes ?? g.total_minutes)}</td>}
                {departments && <td>{g.descendant_count ?? 0}</td>}
                <td>{formatMinutes(g.intentional_minutes)}</td>
                <td>{formatMinutes(g.reactive_minutes)}</td>
                <td>{g.session_count}</td>
                {hasMoney && <td>{g.currency && g.cost_minor != null ? `${(g.cost_minor / 100).toFixed(2)} ${g.currency}` : ''}</td>}
                <td>{link && <IconButton label={`Open sessions for ${label}`} icon={ExternalLink} size="sm" tone="ghost" onClick={() => navigate(link)} />}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <DailyBars points={dailyPoints(filters, days.data)} />
    </div>
  );
}
