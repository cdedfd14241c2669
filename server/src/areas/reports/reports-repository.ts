import type { Db } from '../../infra/database.js';
import { offsetSegments } from '../../infra/zone-offsets.js';
import type { TeamNode } from './capacity-teams.js';

export type GroupBy = 'goal' | 'project' | 'client' | 'tag' | 'member' | 'team' | 'day' | 'week';

/** Which sessions a report counts; every value is bound, never spliced into SQL. */
export interface ReportFilter {
  workspaceId: string;
  /** null: every member of the workspace. */
  actorIds: string[] | null;
  start: string;
  end: string;
  zone: string;
  projectId?: string;
  goalId?: string;
  /** Clients are not recorded on this server: a client filter matches nothing. */
  clientId?: string;
  tag?: string;
  workType?: 'intentional' | 'reactive';
  projectSelection?: 'unset' | 'none';
  goalSelection?: 'unset' | 'none';
  /** Also count the daily numbers kept for sessions older than the retention window. */
  withAggregates?: boolean;
}

export interface GroupRow {
  key: string | null;
  label: string | null;
  total_minutes: number;
  intentional_minutes: number;
  reactive_minutes: number;
  session_count: number;
  explicit_intentional_minutes: number;
  inferred_intentional_minutes: number;
}

export interface DayRow {
  day: string;
  total_minutes: number;
  intentional_minutes: number;
}

export const MINUTES_SQL = `COALESCE(s.actual_duration_min, ROUND((julianday(s.closed_at) - julianday(s.started_at)) * 1440))`;
/** Planned work: pinned as planned, else following the goal link (never NULL, so NOT works). */
export const INTENTIONAL_SQL = `(COALESCE(s.work_mode_override, CASE WHEN s.goal_id IS NOT NULL THEN 'planned' ELSE 'reactive' END) = 'planned')`;

/** Per-group sums over the counted sessions (the CTE "counted" has minutes, intentional and inferred per session). */
const SUMS_SQL = `SUM(minutes) AS total_minutes,
  SUM(CASE WHEN intentional THEN minutes ELSE 0 END) AS intentional_minutes,
  SUM(CASE WHEN intentional THEN 0 ELSE minutes END) AS reactive_minutes,
  SUM(sessions) AS session_count,
  SUM(CASE WHEN intentional AND NOT inferred THEN minutes ELSE 0 END) AS explicit_intentional_minutes,
  SUM(CASE WHEN intentional AND inferred THEN minutes ELSE 0 END) AS inferred_intentional_minutes`;

/**
 * The sums of SUMS_SQL from four of them (sorting sessions into groups costs by what each carries): reactive is
 * the rest of the total, explicit the rest of the intentional. Their groups are read as "x".
 */
const FOUR_SUMS_SQL = `SUM(minutes) AS total_minutes, SUM(CASE WHEN intentional THEN minutes ELSE 0 END) AS intentional_minutes,
  SUM(sessions) AS session_count, SUM(CASE WHEN intentional AND inferred THEN minutes ELSE 0 END) AS inferred_intentional_minutes`;
const SPLIT_FROM_FOUR_SUMS = `x.total_minutes, x.intentional_minutes, x.total_minutes - IFNULL(x.intentional_minutes, 0) AS reactive_minutes, x.session_count,
  IFNULL(x.intentional_minutes, 0) - IFNULL(x.inferred_intentional_minutes, 0) AS explicit_intentional_minutes, x.inferred_intentional_minutes`;

/**
 * Per grouping: the key of a counted session ("c"), and the label of a group's sums ("x", with x.key), joined where
 * the label lives elsewhere: labels are looked up once per group, not once per session.
 */
const GROUP_KEYS: Record<Exclude<GroupBy, 'tag' | 'team'>, { key: string; label: string; join?: string }> = {
  goal: { key: 'c.goal_id', label: 'g.title', join: 'LEFT JOIN goals g ON g.goal_id = x.key' },
  project: { key: 'c.project_id', label: 'p.name', join: 'LEFT JOIN projects p ON p.project_id = x.key' },
  // Clients are not recorded on this server: one row without a key.
  client: { key: 'NULL', label: 'NULL' },
  // Every session's actor is a member with a user (foreign keys), so the label's joins drop no group.
  // The unary plus keeps SQLite from walking a whole workspace's sessions through the actor index to spare the sort.
  member: { key: '+c.actor_id', label: 'u.display_name', join: 'JOIN members m ON m.actor_id = x.key JOIN users u ON u.user_id = m.user_id' },
  day: { key: 'c.day', label: 'x.key' },
  week: { key: "date(c.day, '-6 days', 'weekday 1')", label: 'x.key' },
};

/**
 * The CTEs "belongs" (each team with every actor who counts in it: its members and those of the teams below it,
 * once each, `direct` for its own members) and "in_teams" (every actor in some team). Parent loops end, since
 * the reach of a team is a set.
 */
const BELONGS_SQL = `reach(team_id, ancestor_id) AS (
    SELECT team_id, team_id FROM teams WHERE workspace_id = @workspaceId
    UNION SELECT t.team_id, r.ancestor_id FROM teams t JOIN reach r ON t.parent_team_id = r.team_id),
  belongs AS (SELECT r.ancestor_id AS team_id, tm.actor_id, MAX(r.team_id = r.ancestor_id) AS direct
    FROM reach r JOIN team_members tm ON tm.team_id = r.team_id GROUP BY r.ancestor_id, tm.actor_id),
  in_teams AS (SELECT DISTINCT actor_id FROM belongs)`;

/**
 * Rows per department from per-actor sums ("per_actor", built from "counted"): one per team with anybody counted,
 * rolled up over its sub-teams unless `rollup` is false, and one without a key for the actors in no team.
 */
function byDepartmentSql(counted: string, perActor: string, sums: (row: string) => string, rollup: boolean, own = ''): string {
  return `${counted.replace(/^WITH /, 'WITH RECURSIVE ')}, ${BELONGS_SQL}, per_actor AS (${perActor})
    SELECT b.team_id AS key, t.name AS label, t.parent_team_id AS parent_key, ${sums('p')}${own && `, SUM(CASE WHEN b.direct THEN p.${own} ELSE 0 END) AS own_${own}`}
    FROM per_actor p JOIN belongs b ON b.actor_id = p.actor_id JOIN teams t ON t.team_id = b.team_id ${rollup ? '' : 'WHERE b.direct'}
    GROUP BY b.team_id
    UNION ALL SELECT NULL, NULL, NULL, ${sums('p')}${own && `, SUM(p.${own})`}
    FROM per_actor p LEFT JOIN in_teams i ON i.actor_id = p.actor_id WHERE i.actor_id IS NULL HAVING COUNT(*) > 0`;
}

const sumsOf = (row: string) => SUM_KEYS.map((key) => `SUM(${row}.${key}) AS ${key}`).join(', ');

export interface DepartmentRow extends GroupRow {
  parent_key: string | null;
  own_total_minutes: number;
}

export interface MoneyRow {
  key: string | null;
  billable_minutes: number;
  cost_minor: number | null;
  billable_minor: number | null;
  currency: string | null;
}

export interface SummaryRows {
  groups: (GroupRow | DepartmentRow)[];
  days: DayRow[];
  totals: { total_minutes: number; intentional_minutes: number; reactive_minutes: number; session_count: number };
}

type SumRow = Omit<GroupRow, 'key' | 'label'>;
const SUM_KEYS = ['total_minutes', 'intentional_minutes', 'reactive_minutes', 'session_count', 'explicit_intentional_minutes', 'inferred_intentional_minutes'] as const;
const zeroSums = (): SumRow => ({ total_minutes: 0, intentional_minutes: 0, reactive_minutes: 0, session_count: 0, explicit_intentional_minutes: 0, inferred_intentional_minutes: 0 });
function addSums(into: SumRow, row: SumRow): void {
  for (const key of SUM_KEYS) into[key] += row[key] ?? 0;
}

/** Grouped sums of closed sessions for the reports; all arithmetic happens in these queries. */
export class ReportsRepository {
  constructor(private readonly db: Db) {}

  /**
   * The CTE "counted": one row per counted session, and with `withAggregates` one per kept daily number, each with
   * its minutes, how many sessions it stands for, its split and its money. Every value is bound.
   */
  private counted(filter: ReportFilter, withDay = false): { sql: string; params: Record<string, unknown> } {
    // With named actors the actor index leads ("+" keeps SQLite off the workspace index).
    const clauses = [
      filter.actorIds ? '+s.workspace_id = @workspaceId' : 's.workspace_id = @workspaceId', 's.started_at >= @start', 's.started_at < @end',
      "s.state IN ('closed', 'enriched')", 's.archived_at IS NULL',
    ];
    const kept = [filter.actorIds ? '+a.workspace_id = @workspaceId' : 'a.workspace_id = @workspaceId', 'a.day_start >= @start', 'a.day_start < @end'];
    const params: Record<string, unknown> = { workspaceId: filter.workspaceId, start: filter.start, end: filter.end };
    if (filter.actorIds) {
      const actors = filter.actorIds.map((_, i) => `@actor${i}`).join(', ') || 'NULL';
      clauses.push(`s.actor_id IN (${actors})`);
      kept.push(`a.actor_id IN (${actors})`);
      filter.actorIds.forEach((actorId, i) => (params[`actor${i}`] = actorId));
    }
    if (filter.projectId) (clauses.push('s.project_id = @projectId'), kept.push('a.project_id = @projectId'), (params.projectId = filter.projectId));
    if (filter.goalId) (clauses.push('s.goal_id = @goalId'), kept.push('a.goal_id = @goalId'), (params.goalId = filter.goalId));
    if (filter.clientId) (clauses.push('0'), kept.push('0'));
    if (filter.tag) (clauses.push('EXISTS (SELECT 1 FROM json_each(s.user_tags_json) WHERE json_each.value = @tag)'), (params.tag = filter.tag));
    if (filter.workType === 'intentional') (clauses.push(INTENTIONAL_SQL), kept.push('a.intentional'));
    if (filter.workType === 'reactive') (clauses.push(`NOT ${INTENTIONAL_SQL}`), kept.push('NOT a.intentional'));
    if (filter.goalSelection === 'none') clauses.push("s.goal_selection = 'none'");
    if (filter.goalSelection === 'unset') clauses.push('s.goal_id IS NULL AND s.goal_selection IS NULL');
    if (filter.projectSelection === 'none') clauses.push("s.project_selection = 'none'");
    if (filter.projectSelection === 'unset') clauses.push('s.project_id IS NULL AND s.project_selection IS NULL');
    let day = '';
    if (withDay) {
      // The local day by plain date arithmetic: one UTC offset per stretch between the zone's changes.
      const segments = offsetSegments(Date.parse(filter.start), Date.parse(filter.end), filter.zone);
      const cases = segments.map((segment, i) => {
        params[`modifier${i}`] = segment.modifier;
        if (segment.until === null) return `ELSE @modifier${i}`;
        params[`until${i}`] = segment.until;
        return `WHEN s.started_at < @until${i} THEN @modifier${i}`;
      });
      day = `, date(s.started_at, ${cases.length === 1 ? '@modifier0' : `CASE ${cases.join(' ')} END`}) AS day`;
    }
    const raw = `SELECT s.actor_id, s.goal_id, s.project_id, s.user_tags_json, s.estimated_duration_min, ${MINUTES_SQL} AS minutes, 1 AS sessions,
      ${INTENTIONAL_SQL} AS intentional, (s.goal_inferred_at IS NOT NULL) AS inferred,
      CASE WHEN s.bill_rate_minor IS NOT NULL THEN ${MINUTES_SQL} ELSE 0 END AS billable_minutes,
      ${MINUTES_SQL} * s.cost_rate_minor AS cost_rate_minutes, ${MINUTES_SQL} * s.bill_rate_minor AS bill_rate_minutes, s.rate_currency${day}
      FROM sessions s WHERE ${clauses.join(' AND ')}`;
    const aggregates = `SELECT a.actor_id, a.goal_id, a.project_id, '[]', NULL, a.minutes, a.session_count, a.intentional, a.inferred,
      a.billable_minutes, a.cost_rate_minutes, a.bill_rate_minutes, a.rate_currency${withDay ? ', a.day' : ''}
      FROM session_day_aggregates a WHERE ${kept.join(' AND ')}`;
    // Without daily numbers in the range the CTE stays one plain select, which SQLite folds into each query.
    const withAggregates = filter.withAggregates && this.db.prepare(`SELECT 1 FROM session_day_aggregates a WHERE ${kept.join(' AND ')} LIMIT 1`).get(params) !== undefined;
    return { sql: `WITH counted AS (${raw}${withAggregates ? ` UNION ALL ${aggregates}` : ''})`, params };
  }

  /**
   * Groups, days and totals of a summary in one pass; two for tags and departments, where a session counts once
   * per tag or team. Departments roll sub-teams up into their parents unless `rollup` is false.
   */
  summary(filter: ReportFilter, groupBy: GroupBy, rollup = true): SummaryRows {
    const { sql, params } = this.counted(filter, true);
    const days = new Map<string, SumRow>();
    const totals = zeroSums();
    const groups = new Map<string | null, GroupRow>();
    const ungrouped = groupBy === 'tag' || groupBy === 'team';
    const byDayAndKey = ungrouped
      ? (this.db.prepare(`${sql} SELECT NULL AS key, NULL AS label, day, ${SUMS_SQL} FROM counted GROUP BY day`).all(params) as (GroupRow & { day: string })[])
      : (() => {
          const { key, label, join = '' } = GROUP_KEYS[groupBy];
          return this.db
            .prepare(
              `${sql} SELECT x.key, ${label} AS label, x.day, ${SPLIT_FROM_FOUR_SUMS}
                FROM (SELECT ${key} AS key, c.day AS day, ${FOUR_SUMS_SQL} FROM counted c GROUP BY 1, 2) x ${join} ORDER BY x.key, x.day`,
            )
            .all(params) as (GroupRow & { day: string })[];
        })();
    for (const row of byDayAndKey) {
      addSums(totals, row);
      const day = days.get(row.day) ?? zeroSums();
      addSums(day, row);
      days.set(row.day, day);
      if (ungrouped) continue;
      const group = groups.get(row.key) ?? { key: row.key, label: row.label, ...zeroSums() };
      addSums(group, row);
      groups.set(row.key, group);
    }
    const grouped = groupBy === 'team'
      ? (this.db.prepare(byDepartmentSql(sql, `SELECT actor_id, ${SUMS_SQL} FROM counted GROUP BY actor_id`, sumsOf, rollup, 'total_minutes')).all(params) as DepartmentRow[])
      : groupBy === 'tag'
      ? (this.db.prepare(`${sql} SELECT t.value AS key, t.value AS label, ${SUMS_SQL} FROM counted c, json_each(c.user_tags_json) t GROUP BY t.value
          UNION ALL SELECT NULL, NULL, ${SUMS_SQL} FROM counted WHERE json_array_length(user_tags_json) = 0 HAVING COUNT(*) > 0`).all(params) as GroupRow[])
      : [...groups.values()];
    return {
      groups: grouped,
      days: [...days.entries()].sort(([a], [b]) => a.localeCompare(b)).map(([day, sums]) => ({ day, total_minutes: sums.total_minutes, intentional_minutes: sums.intentional_minutes })),
      totals: { total_minutes: totals.total_minutes, intentional_minutes: totals.intentional_minutes, reactive_minutes: totals.reactive_minutes, session_count: totals.session_count },
    };
  }

  /**
   * Money per group from the rates stamped on each entry: minutes × hourly rate, in minor units. A group whose
   * entries carry two currencies has no single sum, so its money is left out.
   */
  money(filter: ReportFilter, groupBy: GroupBy, rollup = true): MoneyRow[] {
    const { sql, params } = this.counted(filter, groupBy === 'day' || groupBy === 'week');
    const moneyOf = (row: string) => `SUM(${row}.billable_minutes) AS billable_minutes,
      ROUND(SUM(${row}.cost_rate_minutes) / 60.0) AS cost_minor, ROUND(SUM(${row}.bill_rate_minutes) / 60.0) AS billable_minor,
      CASE WHEN COUNT(DISTINCT ${row}.rate_currency) = 1 THEN MIN(${row}.rate_currency) END AS currency`;
    const sums = moneyOf('c');
    const rated = 'WHERE c.rate_currency IS NOT NULL';
    if (groupBy === 'team') {
      const perActor = `SELECT actor_id, rate_currency, SUM(billable_minutes) AS billable_minutes, SUM(cost_rate_minutes) AS cost_rate_minutes,
        SUM(bill_rate_minutes) AS bill_rate_minutes FROM counted WHERE rate_currency IS NOT NULL GROUP BY actor_id, rate_currency`;
      return (this.db.prepare(byDepartmentSql(sql, perActor, moneyOf, rollup)).all(params) as (MoneyRow & { label: unknown; parent_key: unknown })[])
        .map(({ key, billable_minutes, cost_minor, billable_minor, currency }) => ({ key, billable_minutes, cost_minor, billable_minor, currency }));
    }
    if (groupBy === 'tag') {
      return this.db.prepare(`${sql} SELECT t.value AS key, ${sums} FROM counted c, json_each(c.user_tags_json) t ${rated} GROUP BY t.value
        UNION ALL SELECT NULL, ${sums} FROM counted c ${rated} AND json_array_length(c.user_tags_json) = 0 HAVING COUNT(*) > 0`).all(params) as MoneyRow[];
    }
    return this.db.prepare(`${sql} SELECT ${GROUP_KEYS[groupBy].key} AS key, ${sums} FROM counted c ${rated} GROUP BY 1`).all(params) as MoneyRow[];
  }

  /** Per member: time split and how their estimated sessions compared with what they took. */
  byMember(filter: ReportFilter) {
    const { sql, params } = this.counted(filter);
    return this.db
      .prepare(`${sql} SELECT c.actor_id, u.display_name, m.role, ${SUMS_SQL},
          SUM(CASE WHEN estimated_duration_min IS NOT NULL THEN 1 ELSE 0 END) AS estimated_session_count,
          SUM(CASE WHEN estimated_duration_min IS NOT NULL THEN estimated_duration_min ELSE 0 END) AS estimated_minutes,
          SUM(CASE WHEN estimated_duration_min IS NOT NULL THEN minutes ELSE 0 END) AS estimated_actual_minutes
        FROM counted c JOIN members m ON m.actor_id = c.actor_id JOIN users u ON u.user_id = m.user_id
        GROUP BY c.actor_id ORDER BY total_minutes DESC`)
      .all(params) as ({ actor_id: string; display_name: string; role: string; estimated_session_count: number; estimated_minutes: number; estimated_actual_minutes: number } & GroupRow)[];
  }

  /** Model spend each agent reported in the range, in millionths of a US dollar. */
  agentCosts(filter: ReportFilter): Map<string, number> {
    const rows = this.db
      .prepare('SELECT actor_id, SUM(cost_micros) AS micros FROM agent_usage WHERE workspace_id = ? AND occurred_at >= ? AND occurred_at < ? GROUP BY actor_id')
      .all(filter.workspaceId, filter.start, filter.end) as { actor_id: string; micros: number }[];
    return new Map(rows.map((row) => [row.actor_id, row.micros]));
  }

  /** Minutes per person and target (project or goal), for the contribution flow. */
  flow(filter: ReportFilter, target: 'project' | 'goal') {
    const { sql, params } = this.counted(filter);
    const join = target === 'project' ? 'LEFT JOIN projects t ON t.project_id = c.project_id' : 'LEFT JOIN goals t ON t.goal_id = c.goal_id';
    const label = target === 'project' ? 't.name' : 't.title';
    return this.db
      .prepare(`${sql} SELECT c.actor_id AS source_id, u.display_name AS source_label, c.${target}_id AS target_id, ${label} AS target_label,
          SUM(minutes) AS minutes, SUM(CASE WHEN intentional THEN minutes ELSE 0 END) AS intentional_minutes,
          SUM(CASE WHEN intentional THEN 0 ELSE minutes END) AS reactive_minutes
        FROM counted c JOIN members m ON m.actor_id = c.actor_id JOIN users u ON u.user_id = m.user_id ${join}
        GROUP BY c.actor_id, c.${target}_id ORDER BY minutes DESC`)
      .all(params) as { source_id: string; source_label: string; target_id: string | null; target_label: string | null; minutes: number; intentional_minutes: number; reactive_minutes: number }[];
  }

  /** Estimated plate items planned in the range, with every session spent on them. */
  estimationItems(workspaceId: string, actorIds: string[] | null, fromDate: string, toDate: string) {
    const actors = actorIds ? `AND p.actor_id IN (${actorIds.map((_, i) => `@actor${i}`).join(', ') || 'NULL'})` : '';
    const params: Record<string, unknown> = { workspaceId, fromDate, toDate };
    actorIds?.forEach((actorId, i) => (params[`actor${i}`] = actorId));
    return this.db
      .prepare(`WITH items AS (
          SELECT p.plate_item_id, p.title, p.weight_min, p.original_weight_min, p.pushed_count, p.status FROM plate_items p
          WHERE p.workspace_id = @workspaceId AND p.plate_date BETWEEN @fromDate AND @toDate AND p.weight_min IS NOT NULL
            AND COALESCE(p.weight_source, '') <> 'default' ${actors})
        SELECT i.plate_item_id, i.title, i.weight_min AS estimated_min, i.pushed_count, i.status,
          (i.original_weight_min IS NOT NULL AND i.original_weight_min <> i.weight_min) AS weight_revisions,
          COUNT(s.session_id) AS session_count,
          COALESCE(SUM(COALESCE(s.actual_duration_min, ROUND((julianday(COALESCE(s.closed_at, s.started_at)) - julianday(s.started_at)) * 1440))), 0) AS actual_min
        FROM items i LEFT JOIN sessions s ON s.plate_item_id = i.plate_item_id AND s.archived_at IS NULL
        GROUP BY i.plate_item_id ORDER BY i.title`)
      .all(params) as { plate_item_id: string; title: string; estimated_min: number; pushed_count: number; status: string; weight_revisions: number; session_count: number; actual_min: number }[];
  }

  /** Planned plate minutes per person over the days of the range. */
  committedMinutes(workspaceId: string, fromDate: string, toDate: string): Map<string, number> {
    const rows = this.db
      .prepare(`SELECT actor_id, SUM(weight_min) AS minutes FROM plate_items
        WHERE workspace_id = ? AND plate_date BETWEEN ? AND ? AND weight_min IS NOT NULL GROUP BY actor_id`)
      .all(workspaceId, fromDate, toDate) as { actor_id: string; minutes: number }[];
    return new Map(rows.map((row) => [row.actor_id, row.minutes]));
  }

  /** The workspace's teams and who belongs to which, for capacity by team. */
  teamsWithMembers(workspaceId: string) {
    const teams = this.db.prepare('SELECT team_id, name, parent_team_id FROM teams WHERE workspace_id = ? ORDER BY name').all(workspaceId) as TeamNode[];
    const memberships = this.db
      .prepare('SELECT tm.team_id, tm.actor_id FROM team_members tm JOIN teams t ON t.team_id = tm.team_id WHERE t.workspace_id = ?')
      .all(workspaceId) as { team_id: string; actor_id: string }[];
    return { teams, memberships };
  }

  /** The active people (not agents) of a workspace with their working hours. */
  people(workspaceId: string) {
    return this.db
      .prepare(`SELECT m.actor_id, m.role, u.display_name, u.working_hours_start, u.working_hours_end FROM members m
        JOIN users u ON u.user_id = m.user_id WHERE m.workspace_id = ? AND m.is_active = 1 AND m.role <> 'agent' ORDER BY u.display_name`)
      .all(workspaceId) as { actor_id: string; role: string; display_name: string; working_hours_start: string | null; working_hours_end: string | null }[];
  }
}
