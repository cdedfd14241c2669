import { useEffect, useState } from 'react';
import { useSearchParams } from 'react-router';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { dateInZone, userZone } from '../../core/dates/local-dates';
import { Button } from '../../core/ui/button';
import { Field, TextInput } from '../../core/ui/field';
import { Lock } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { Sheet } from '../../core/ui/sheet';
import { Tabs } from '../../core/ui/tabs';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { useActiveSession } from '../sessions/active-session-context';
import { OrgChart } from './org-chart';
import type { OrgTeam } from './org-tree';
import { CapacityView, EstimationView, FlowView, TeamView, type CapacityReply, type EstimationReply, type FlowReply, type TeamReply } from './other-tabs';
import {
  GROUP_LABELS, OFFERED_GROUPS, OFFERED_PRESETS, PRESET_LABELS, TABS, TAB_LABELS, readFilters, reportQuery, switchTab, withChanges,
  type GroupBy, type ReportFilters, type Tab,
} from './report-filters';
import { SummaryView, type Summary } from './summary-tab';
import { useReport } from './use-report';
import './reports-page.css';

const ANY = '__any';

interface Choice {
  id: string;
  label: string;
  disabled?: boolean;
}

interface TeamRow extends OrgTeam {
  depth: number;
}

/** A list the filters choose from, read once per page. */
function useRows<Row>(path: string): Row[] {
  const [rows, setRows] = useState<Row[]>([]);
  useEffect(() => {
    apiClient.get<{ data: Row[] }>(path, { silent: true }).then((reply) => setRows(reply.data), () => undefined);
  }, [path]);
  return rows;
}

function useChoices<Row = Record<string, string>>(path: string, pick: (row: Row) => Choice): Choice[] {
  return useRows<Row>(path).map(pick);
}

function tabPath(filters: ReportFilters): string {
  const query = reportQuery(filters, { groupBy: null });
  switch (filters.tab) {
    case 'estimation': return `/reports/estimation/items?${query}`;
    case 'team': return `/reports/team?from=${filters.from}&to=${filters.to}`;
    case 'flow': {
      const members = filters.params.get('members');
      return `/reports/flow?${query}&target=${filters.params.get('target') === 'goal' ? 'goal' : 'project'}${members ? `&actor_ids=${encodeURIComponent(members)}` : ''}`;
    }
    case 'capacity': {
      const team = filters.scope === 'team' ? filters.params.get('team_id') : null;
      return `/reports/capacity?from=${filters.from}&to=${filters.to}&scope=${filters.scope}${team ? `&team_id=${encodeURIComponent(team)}` : ''}`;
    }
    default: return `/reports/summary?${reportQuery(filters)}`;
  }
}

/** Reports: where the time went, in five tabs whose filters live in the address. */
/** The offered groupings, and the current one when a link chose another (departments), so the control names it. */
function groupOptions(current: GroupBy) {
  const offered: readonly GroupBy[] = OFFERED_GROUPS.includes(current) ? OFFERED_GROUPS : [...OFFERED_GROUPS, current];
  return offered.map((g) => ({ value: g, label: GROUP_LABELS[g] }));
}

export function ReportsPage() {
  const { user } = useAuth();
  const { canViewTeamReports } = useWorkspace();
  const { activeSession } = useActiveSession();
  const [params, setParams] = useSearchParams();
  const today = dateInZone(Date.now(), userZone(user?.timezone));
  const filters = readFilters(params, today);
  const isAdmin = user?.role === 'owner' || user?.role === 'admin';
  const answer = useReport<unknown>(tabPath(filters));
  const memberId = filters.tab === 'team' ? params.get('actor_id') : null;
  const member = useReport<Summary>(memberId ? `/reports/summary?${reportQuery({ ...filters, scope: 'me' })}` : null);
  const projects = useChoices('/projects?archived=false', (p) => ({ id: p.project_id!, label: p.name! }));
  const goals = useChoices('/goals', (g) => ({ id: g.goal_id!, label: g.title || '(untitled goal)' }));
  const teamRows = useRows<TeamRow>('/teams');
  const teams = teamRows.map((team) => ({ id: team.team_id, label: `${'  '.repeat(team.depth)}${team.name}`, disabled: !team.can_report_on }));
  const showOrgChart = params.get('tree') === '1';

  const replace = (next: URLSearchParams) => setParams(next, { replace: true });
  const change = (changes: Record<string, string | null>) => replace(withChanges(params, changes));
  const chooseTab = (tab: string) => {
    const next = switchTab(filters, tab as Tab, { isAdmin, teamReports: canViewTeamReports });
    if (next) replace(next);
  };
  const showScope = filters.tab === 'capacity' || ((filters.tab === 'summary' || filters.tab === 'estimation' || (filters.tab === 'team' && canViewTeamReports)) && isAdmin);
  const runningNotice = activeSession && filters.to >= today
    ? `Your running session ("${(activeSession.intent_text || 'Untitled').slice(0, 60)}") isn't counted until it's stopped.`
    : null;

  const controls = (
    <div className="report-controls">
      <Select
        label="Range"
        size="sm"
        value={filters.preset === 'custom' || filters.preset === 'last_quarter' ? undefined : filters.preset}
        placeholder={PRESET_LABELS[filters.preset]}
        onValueChange={(preset) => change({ preset, from: null, to: null })}
        options={OFFERED_PRESETS.map((p) => ({ value: p, label: PRESET_LABELS[p] }))}
      />
      <TextInput type="date" size="sm" aria-label="From" value={filters.from} onChange={(e) => change({ preset: 'custom', from: e.target.value, to: filters.to })} />
      <span>to</span>
      <TextInput type="date" size="sm" aria-label="To" value={filters.to} onChange={(e) => change({ preset: 'custom', from: filters.from, to: e.target.value })} />
      {filters.tab === 'summary' && (
        <Select label="Group by" size="sm" value={filters.groupBy} onValueChange={(group_by) => change({ group_by })} options={groupOptions(filters.groupBy)} />
      )}
      {showScope && (
        <Field label="Scope">
          <Select
            size="sm"
            value={filters.scope}
            onValueChange={(scope) => change({ scope: scope === 'me' ? null : scope, team_id: null })}
            options={[{ value: 'me', label: 'Me' }, { value: 'team', label: 'My team' }, ...(isAdmin ? [{ value: 'workspace', label: 'Whole company' }] : [])]}
          />
        </Field>
      )}
      {showScope && filters.scope === 'team' && teams.length > 0 && (
        <Select
          label="Department"
          size="sm"
          value={params.get('team_id') ?? ANY}
          onValueChange={(team) => change({ team_id: team === ANY ? null : team })}
          options={[{ value: ANY, label: 'Everything I lead' }, ...teams.map((team) => ({ value: team.id, label: team.label, disabled: team.disabled }))]}
        />
      )}
      {showScope && filters.scope === 'team' && (
        <Button size="sm" tone="secondary" aria-pressed={showOrgChart} onClick={() => change({ tree: showOrgChart ? null : '1' })}>
          Org chart
        </Button>
      )}
      {filters.tab !== 'capacity' && (
        <>
          <Select label="Project filter" size="sm" value={params.get('project_id') ?? ANY} onValueChange={(v) => change({ project_id: v === ANY ? null : v, project_selection: null })} options={[{ value: ANY, label: 'All projects' }, ...projects.map((p) => ({ value: p.id, label: p.label }))]} />
          <Select label="Goal filter" size="sm" value={params.get('goal_id') ?? ANY} onValueChange={(v) => change({ goal_id: v === ANY ? null : v, goal_selection: null })} options={[{ value: ANY, label: 'All goals' }, ...goals.map((g) => ({ value: g.id, label: g.label }))]} />
          <Select label="Work type" size="sm" value={params.get('work_type') ?? ANY} onValueChange={(v) => change({ work_type: v === ANY ? null : v })} options={[{ value: ANY, label: 'All work' }, { value: 'intentional', label: 'Intentional' }, { value: 'reactive', label: 'Reactive' }]} />
        </>
      )}
      {filters.tab === 'flow' && (
        <>
          <ToggleGroup label="Target" size="sm" value={params.get('target') === 'goal' ? 'goal' : 'project'} onValueChange={(v) => change({ target: v === 'project' ? null : v })} options={[{ value: 'project', label: 'Projects' }, { value: 'goal', label: 'Goals' }]} />
          <ToggleGroup label="Units" size="sm" value={params.get('units') === 'percent' ? 'percent' : 'time'} onValueChange={(v) => change({ units: v === 'time' ? null : v })} options={[{ value: 'time', label: 'Time', hint: 'Show raw time' }, { value: 'percent', label: '%', hint: 'Show share of total time' }]} />
          <ToggleGroup label="Lens" size="sm" value={params.get('lens') === 'workmode' ? 'workmode' : 'entity'} onValueChange={(v) => change({ lens: v === 'entity' ? null : v })} options={[{ value: 'entity', label: params.get('target') === 'goal' ? 'By goal' : 'By project', hint: params.get('target') === 'goal' ? 'Color flows by goal' : 'Color flows by project' }, { value: 'workmode', label: 'Intentional / Reactive', hint: 'Split each flow into intentional vs reactive time' }]} />
        </>
      )}
    </div>
  );

  const content = (tab: Tab) => {
    if (tab !== filters.tab) return null;
    const data = answer.data;
    switch (tab) {
      case 'estimation': return <EstimationView reply={data as EstimationReply | null} />;
      case 'team': return <TeamView reply={data as TeamReply | null} onMember={(actor_id) => change({ actor_id })} />;
      case 'flow': return <FlowView reply={data as FlowReply | null} units={params.get('units') === 'percent' ? 'percent' : 'time'} lens={params.get('lens') === 'workmode' ? 'workmode' : 'entity'} />;
      case 'capacity': return <CapacityView reply={data as CapacityReply | null} failed={answer.failed} rangeEndsAfterToday={filters.to > today} />;
      default: return <SummaryView filters={filters} summary={data as Summary | null} loading={answer.loading} onChange={change} />;
    }
  };

  return (
    <div className="reports-page">
      <header className="reports-page__header">
        <h1>Reports</h1>
        <p>Where your time went, against goals and projects.</p>
      </header>
      {controls}
      {showScope && filters.scope === 'team' && showOrgChart && (
        <OrgChart teams={teamRows} chosenId={params.get('team_id')} onChoose={(teamId) => change({ team_id: teamId })} />
      )}
      {runningNotice && <p className="report-notice">{runningNotice}</p>}
      <Tabs
        label="Report"
        value={filters.tab}
        onValueChange={chooseTab}
        items={TABS.map((tab) => ({
          value: tab,
          label: tab === 'team' && !canViewTeamReports ? <><Lock size={12} aria-hidden="true" /> {TAB_LABELS[tab]}</> : TAB_LABELS[tab],
          content: content(tab),
        }))}
      />
      <Sheet open={Boolean(memberId)} onOpenChange={(open) => !open && change({ actor_id: null })} title="Member summary">
        <SummaryView filters={{ ...filters, scope: 'me' }} summary={member.data} loading={member.loading} onChange={change} />
      </Sheet>
    </div>
  );
}
