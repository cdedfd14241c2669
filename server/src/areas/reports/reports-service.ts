import { badRequest, forbidden, notFound } from '../../infra/errors.js';
import { clockMinutes } from '../../infra/local-time.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import { DEFAULT_WORKING_HOURS } from '../accounts/users-repository.js';
import type { MemberRow, WorkspaceRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import { availabilityOf } from '../time-off/availability.js';
import { teamCapacity } from './capacity-teams.js';
import type { AbsencesRepository } from '../time-off/absences-repository.js';
import type { TeamsRepository } from '../teams/teams-repository.js';
import type { DepartmentRow, GroupBy, GroupRow, MoneyRow, ReportFilter, ReportsRepository } from './reports-repository.js';
import type { Clock } from '../../infra/clock.js';
import { reportCoverage } from './report-coverage.js';
import { dayRangeInstants, viewerZone } from './viewer-zone.js';

export type Scope = 'me' | 'team' | 'workspace';

/** The report query as the page sends it (text values, already shape-checked by the route). */
export interface ReportQuery {
  from: string;
  to: string;
  group_by?: GroupBy;
  scope?: Scope;
  team_id?: string;
  rollup?: 'flat';
  actor_id?: string;
  actor_ids?: string;
  project_id?: string;
  goal_id?: string;
  client_id?: string;
  tag?: string;
  work_type?: 'intentional' | 'reactive';
  project_selection?: 'unset' | 'none';
  goal_selection?: 'unset' | 'none';
  target?: 'project' | 'goal';
}

/** Longest range one report may span. */
const MAX_RANGE_DAYS = 400;

const isManager = (member: MemberRow) => member.role === 'owner' || member.role === 'admin';
const LEADS_ONLY = 'Team reports are for the people who lead a team';
const ratio = (part: number, whole: number) => (whole > 0 ? part / whole : 0);

function daysBetween(from: string, to: string): number {
  return Math.round((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / 86_400_000) + 1;
}

/**
 * Time reports: who the caller may report on (scope, role and the teams one leads), then the grouped sums over the
 * kept sessions and, below the retention window, their daily numbers.
 */
export class ReportsService {
  constructor(
    private readonly deps: { clock: Clock; reports: ReportsRepository; users: UsersRepository; workspaces: WorkspacesRepository; absences: AbsencesRepository; teams: TeamsRepository },
  ) {}

  private zone(member: MemberRow, workspace: WorkspaceRow): string {
    return viewerZone(this.deps.users.find(member.user_id), workspace);
  }

  /**
   * The teams a "team" scope covers: the chosen team and everything below it, or without a choice everything the
   * caller leads; null for an owner or admin without a choice (the whole workspace). Owners and admins may report
   * on any team, a lead on the teams they lead and those nested under them, nobody else on any.
   */
  private teamsInScope(member: MemberRow, teamId: string | undefined): string[] | null {
    const { teams } = this.deps;
    const led = isManager(member) ? null : teams.subtreeOf(member.workspace_id, teams.ledBy(member.actor_id));
    if (led !== null && led.length === 0) throw forbidden(LEADS_ONLY);
    if (!teamId) return led;
    if (!teams.find(member.workspace_id, teamId)) throw notFound('Team');
    if (led !== null && !led.includes(teamId)) throw forbidden(LEADS_ONLY);
    return teams.subtreeOf(member.workspace_id, [teamId]);
  }

  /** The actors a report covers; null means the whole workspace. */
  private actorsInScope(member: MemberRow, query: ReportQuery): string[] | null {
    const scope = query.scope ?? 'me';
    if (scope === 'workspace' && !isManager(member)) throw forbidden('Only owners and admins can report on the whole company');
    const teamIds = scope === 'team' ? this.teamsInScope(member, query.team_id) : null;
    const inTeams = teamIds === null ? null : new Set(this.deps.teams.membersOfTeams(teamIds));
    const chosen = [query.actor_id, ...(query.actor_ids?.split(',') ?? [])].map((actorId) => actorId?.trim()).filter((actorId): actorId is string => Boolean(actorId));
    if (chosen.length > 0) {
      for (const actorId of chosen) {
        if (actorId === member.actor_id) continue;
        if (!isManager(member) && !inTeams?.has(actorId)) throw forbidden("Only owners and admins can report on a teammate's time");
        const other = this.deps.workspaces.findMemberByActor(actorId);
        if (!other || other.workspace_id !== member.workspace_id) throw notFound('Member');
      }
      return chosen;
    }
    if (inTeams) return [...inTeams];
    return scope === 'me' ? [member.actor_id] : null;
  }

  private filter(member: MemberRow, workspace: WorkspaceRow, query: ReportQuery, actorIds: string[] | null): ReportFilter {
    if (query.from > query.to) throw badRequest('"from" must not be after "to"');
    if (daysBetween(query.from, query.to) > MAX_RANGE_DAYS) throw badRequest(`A report spans at most ${MAX_RANGE_DAYS} days`);
    const zone = this.zone(member, workspace);
    const { start, end } = dayRangeInstants(query.from, query.to, zone);
    return {
      workspaceId: member.workspace_id, actorIds, start, end, zone,
      projectId: query.project_id, goalId: query.goal_id, clientId: query.client_id, tag: query.tag, workType: query.work_type,
      projectSelection: query.project_selection, goalSelection: query.goal_selection,
    };
  }

  summary(member: MemberRow, workspace: WorkspaceRow, query: ReportQuery) {
    const groupBy = query.group_by ?? 'goal';
    const coverage = reportCoverage(query, workspace, this.deps.clock.now());
    const filter = { ...this.filter(member, workspace, query, this.actorsInScope(member, query)), withAggregates: !coverage.incomplete };
    const rollup = query.rollup !== 'flat';
    const { groups: rows, days, totals } = this.deps.reports.summary(filter, groupBy, rollup);
    const money = new Map(this.deps.reports.money(filter, groupBy, rollup).map((row) => [row.key, row]));
    let groups = rows.map((row) => groupRecord(row, money.get(row.key)));
    groups.sort((a, b) => (groupBy === 'day' || groupBy === 'week' ? String(a.key).localeCompare(String(b.key)) : b.total_minutes - a.total_minutes));
    if (groupBy === 'team') groups = this.departmentRows(member, query, groups as (ReturnType<typeof groupRecord> & { parent_key: string | null })[]);
    return {
      group_by: groupBy,
      totals: {
        total_minutes: totals.total_minutes,
        intentional_minutes: totals.intentional_minutes,
        reactive_minutes: totals.reactive_minutes,
        ratio: ratio(totals.intentional_minutes, totals.total_minutes),
      },
      groups,
      // Rolled-up parents include their sub-teams' time, so their rows must not be summed with them.
      hierarchy: { additive: !(groupBy === 'team' && rollup) },
      ratio_over_time: days.map((day) => ({
        date: day.day,
        total_minutes: day.total_minutes,
        intentional_minutes: day.intentional_minutes,
        reactive_minutes: day.total_minutes - day.intentional_minutes,
        ratio: ratio(day.intentional_minutes, day.total_minutes),
      })),
      coverage,
    };
  }

  /**
   * Department rows with their place in the team tree: a team scope keeps only the teams it covers; depth counts
   * from the top of the workspace's tree, and descendant_count the rows below a row in this answer.
   */
  private departmentRows<Row extends { key: string | null; parent_key: string | null }>(member: MemberRow, query: ReportQuery, rows: Row[]) {
    const covered = query.scope === 'team' ? new Set(this.teamsInScope(member, query.team_id)) : null;
    const kept = covered === null ? rows : rows.filter((row) => row.key === null || covered.has(row.key));
    const parents = new Map(this.deps.teams.list(member.workspace_id).map((team) => [team.team_id, team.parent_team_id]));
    // The teams above one, nearest first; a loop of parents stops where it comes round.
    const ancestorsOf = (teamId: string | null): string[] => {
      const chain: string[] = [];
      const seen = new Set([teamId]);
      for (let parent = teamId === null ? null : parents.get(teamId) ?? null; parent !== null && !seen.has(parent); parent = parents.get(parent) ?? null) {
        seen.add(parent);
        chain.push(parent);
      }
      return chain;
    };
    const descendants = new Map<string, number>();
    for (const row of kept) for (const ancestor of ancestorsOf(row.key)) descendants.set(ancestor, (descendants.get(ancestor) ?? 0) + 1);
    return kept.map((row) => ({ ...row, depth: ancestorsOf(row.key).length, descendant_count: row.key === null ? 0 : descendants.get(row.key) ?? 0 }));
  }

  estimationItems(member: MemberRow, workspace: WorkspaceRow, query: ReportQuery) {
    const actorIds = this.actorsInScope(member, query);
    this.filter(member, workspace, query, actorIds);
    const items = this.deps.reports.estimationItems(member.workspace_id, actorIds, query.from, query.to).map((item) => ({
      plate_item_id: item.plate_item_id,
      title: item.title,
      estimated_min: item.estimated_min,
      actual_min: item.actual_min,
      deviation_min: item.actual_min - item.estimated_min,
      session_count: item.session_count,
      pushed_count: item.pushed_count,
      weight_revisions: item.weight_revisions,
      completed: item.status === 'done',
    }));
    const totalEstimated = items.reduce((sum, item) => sum + item.estimated_min, 0);
    const totalActual = items.reduce((sum, item) => sum + item.actual_min, 0);
    return {
      summary: {
        count: items.length,
        mean_deviation_min: items.length > 0 ? (totalActual - totalEstimated) / items.length : 0,
        total_estimated_min: totalEstimated,
        total_actual_min: totalActual,
        over_count: items.filter((item) => item.deviation_min > 0).length,
        under_count: items.filter((item) => item.deviation_min < 0).length,
      },
      items,
    };
  }

  team(member: MemberRow, workspace: WorkspaceRow, query: ReportQuery) {
    if (!isManager(member)) throw forbidden('Team reports are for owners and admins');
    const filter = this.filter(member, workspace, query, null);
    const rows = this.deps.reports.byMember(filter);
    const people = rows.filter((row) => row.role !== 'agent');
    const agentCosts = this.deps.reports.agentCosts(filter);
    return {
      members: people.map((row) => ({
        actor_id: row.actor_id,
        display_name: row.display_name,
        total_minutes: row.total_minutes,
        intentional_minutes: row.intentional_minutes,
        reactive_minutes: row.reactive_minutes,
        session_count: row.session_count,
        estimated_session_count: row.estimated_session_count,
        estimated_minutes: row.estimated_minutes,
        actual_minutes: row.estimated_actual_minutes,
        avg_deviation_min: row.estimated_session_count > 0 ? (row.estimated_actual_minutes - row.estimated_minutes) / row.estimated_session_count : 0,
      })),
      agents: rows.filter((row) => row.role === 'agent').map((row) => ({ actor_id: row.actor_id, name: row.display_name, runs: row.session_count, cost_usd: (agentCosts.get(row.actor_id) ?? 0) / 1_000_000 })),
    };
  }

  flow(member: MemberRow, workspace: WorkspaceRow, query: ReportQuery) {
    const target = query.target ?? 'project';
    const links = this.deps.reports.flow(this.filter(member, workspace, query, this.actorsInScope(member, query)), target);
    return { target, links };
  }

  capacity(member: MemberRow, workspace: WorkspaceRow, query: ReportQuery) {
    const scoped = { ...query, actor_id: undefined, actor_ids: undefined };
    const actorIds = this.actorsInScope(member, scoped);
    const filter = this.filter(member, workspace, query, actorIds);
    const { reports } = this.deps;
    const wanted = actorIds === null ? null : new Set(actorIds);
    const inScope = reports.people(member.workspace_id).filter((person) => wanted === null || wanted.has(person.actor_id));
    const leave = this.deps.absences.overlapping(member.workspace_id, query.from, query.to);
    const committed = reports.committedMinutes(member.workspace_id, query.from, query.to);
    const tracked = new Map(reports.byMember(filter).map((row) => [row.actor_id, row.total_minutes]));
    const people = inScope.map((person) => {
      const daily = Math.max(0, clockMinutes(person.working_hours_end ?? DEFAULT_WORKING_HOURS.end) - clockMinutes(person.working_hours_start ?? DEFAULT_WORKING_HOURS.start));
      const { available_minutes, absence_minutes } = availabilityOf(person.actor_id, daily, query.from, query.to, leave);
      return {
        actor_id: person.actor_id,
        display_name: person.display_name,
        available_minutes,
        committed_minutes: committed.get(person.actor_id) ?? 0,
        tracked_minutes: tracked.get(person.actor_id) ?? 0,
        absence_minutes,
      };
    });
    const { teams: allTeams, memberships } = reports.teamsWithMembers(member.workspace_id);
    // A team scope lists the teams it covers, not others that happen to share a person with them.
    const covered = query.scope === 'team' ? this.teamsInScope(member, query.team_id) : null;
    const coveredIds = covered === null ? null : new Set(covered);
    const teams = coveredIds === null ? allTeams : allTeams.filter((team) => coveredIds.has(team.team_id));
    const sum = (key: 'available_minutes' | 'committed_minutes' | 'tracked_minutes' | 'absence_minutes') => people.reduce((total, person) => total + person[key], 0);
    const available = sum('available_minutes');
    return {
      totals: {
        headcount: people.length,
        available_minutes: available,
        committed_minutes: sum('committed_minutes'),
        tracked_minutes: sum('tracked_minutes'),
        absence_minutes: sum('absence_minutes'),
        committed_pct: Math.round(ratio(sum('committed_minutes'), available) * 100),
        tracked_pct: Math.round(ratio(sum('tracked_minutes'), available) * 100),
      },
      teams: teamCapacity(teams, memberships, people),
      people,
    };
  }
}

function groupRecord(row: GroupRow | DepartmentRow, money: MoneyRow | undefined) {
  return {
    key: row.key,
    label: row.label,
    total_minutes: row.total_minutes,
    intentional_minutes: row.intentional_minutes,
    reactive_minutes: row.reactive_minutes,
    session_count: row.session_count,
    explicit_intentional_minutes: row.explicit_intentional_minutes,
    inferred_intentional_minutes: row.inferred_intentional_minutes,
    // Money only where the stamped entries agree on one currency.
    billable_minutes: money?.billable_minutes ?? 0,
    cost_minor: money?.currency ? money.cost_minor : null,
    billable_minor: money?.currency ? money.billable_minor : null,
    currency: money?.currency ?? null,
    ...('own_total_minutes' in row ? { parent_key: row.parent_key, own_total_minutes: row.own_total_minutes } : {}),
  };
}
