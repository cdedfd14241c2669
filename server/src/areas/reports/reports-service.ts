import { badRequest, forbidden, notFound } from '../../infra/errors.js';
import { clockMinutes } from '../../infra/local-time.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import { DEFAULT_WORKING_HOURS } from '../accounts/users-repository.js';
import type { MemberRow, WorkspaceRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import { availabilityOf } from '../time-off/availability.js';
import { teamCapacity } from './capacity-teams.js';
import type { AbsencesRepository } from '../time-off/absences-repository.js';
import type { TeamsRepository } from '../teams/teams-repository.js';
import type { GroupBy, GroupRow, MoneyRow, ReportFilter, ReportsRepository } from './reports-repository.js';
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
 * Time reports: who the caller may report on (scope, role and the teams one leads), then the grouped sums. The
 * "team" grouping is still one flat row.
 */
export class ReportsService {
  constructor(
    private readonly deps: { reports: ReportsRepository; users: UsersRepository; workspaces: WorkspacesRepository; absences: AbsencesRepository; teams: TeamsRepository },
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
    const filter = this.filter(member, workspace, query, this.actorsInScope(member, query));
    const { groups: rows, days, totals } = this.deps.reports.summary(filter, groupBy);
    const money = new Map(this.deps.reports.money(filter, groupBy).map((row) => [row.key, row]));
    const groups = rows.map((row) => groupRecord(row, groupBy, money.get(row.key)));
    groups.sort((a, b) => (groupBy === 'day' || groupBy === 'week' ? String(a.key).localeCompare(String(b.key)) : b.total_minutes - a.total_minutes));
    return {
      group_by: groupBy,
      totals: {
        total_minutes: totals.total_minutes,
        intentional_minutes: totals.intentional_minutes,
        reactive_minutes: totals.reactive_minutes,
        ratio: ratio(totals.intentional_minutes, totals.total_minutes),
      },
      groups,
      hierarchy: { additive: true },
      ratio_over_time: days.map((day) => ({
        date: day.day,
        total_minutes: day.total_minutes,
        intentional_minutes: day.intentional_minutes,
        reactive_minutes: day.total_minutes - day.intentional_minutes,
        ratio: ratio(day.intentional_minutes, day.total_minutes),
      })),
      // Every session is kept here (no retention window), so every range is fully covered.
      coverage: { incomplete: false, reason: null, raw_since: null, aggregated_below_horizon: false },
    };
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

function groupRecord(row: GroupRow, groupBy: GroupBy, money: MoneyRow | undefined) {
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
    ...(groupBy === 'team' ? { parent_key: null, depth: 0, descendant_count: 0, own_total_minutes: row.total_minutes } : {}),
  };
}
