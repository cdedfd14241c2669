import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface InsightRow {
  insight_id: string;
  workspace_id: string;
  actor_id: string;
  period_type: string;
  period_start: string;
  period_end: string;
  narrative: string;
  recommendations_json: string;
  stats_json: string;
  generated_at: string;
}

export interface PeriodTotals {
  session_count: number;
  total_min: number;
  intentional_min: number;
  without_project_count: number;
  longest_min: number;
}

export interface NamedTotal {
  name: string;
  minutes: number;
}

const CLOSED_IN_PERIOD =
  "FROM sessions s WHERE s.actor_id = @actor AND s.state IN ('closed', 'enriched') AND s.archived_at IS NULL " +
  'AND s.started_at >= @from AND s.started_at < @to';

/** Stored weekly summaries and the aggregates they are written from. */
export class InsightsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO insights (insight_id, workspace_id, actor_id, period_type, period_start, period_end, narrative, recommendations_json, stats_json, generated_at)
         VALUES (@insight_id, @workspace_id, @actor_id, @period_type, @period_start, @period_end, @narrative, @recommendations_json, @stats_json, @generated_at)`,
      ),
      find: db.prepare('SELECT * FROM insights WHERE insight_id = ?'),
      list: db.prepare('SELECT * FROM insights WHERE actor_id = ? ORDER BY generated_at DESC, rowid DESC LIMIT ?'),
      totals: db.prepare(
        `SELECT COUNT(*) AS session_count, COALESCE(SUM(s.actual_duration_min), 0) AS total_min,
           COALESCE(SUM(CASE WHEN COALESCE(s.work_mode_override, CASE WHEN s.goal_id IS NOT NULL THEN 'planned' END) = 'planned'
             THEN s.actual_duration_min ELSE 0 END), 0) AS intentional_min,
           COALESCE(SUM(CASE WHEN s.project_id IS NULL THEN 1 ELSE 0 END), 0) AS without_project_count,
           COALESCE(MAX(s.actual_duration_min), 0) AS longest_min ${CLOSED_IN_PERIOD}`,
      ),
      byProject: db.prepare(
        `SELECT p.name AS name, SUM(s.actual_duration_min) AS minutes ${CLOSED_IN_PERIOD.replace('FROM sessions s', 'FROM sessions s JOIN projects p ON p.project_id = s.project_id')}
         GROUP BY s.project_id ORDER BY minutes DESC LIMIT 1`,
      ),
      byGoal: db.prepare(
        `SELECT g.title AS name, SUM(s.actual_duration_min) AS minutes ${CLOSED_IN_PERIOD.replace('FROM sessions s', 'FROM sessions s JOIN goals g ON g.goal_id = s.goal_id')}
         GROUP BY s.goal_id ORDER BY minutes DESC LIMIT 1`,
      ),
      editedSince: db.prepare(
        'SELECT 1 FROM sessions WHERE actor_id = ? AND started_at >= ? AND started_at < ? AND started_at < ? AND updated_at > ? LIMIT 1',
      ),
    };
  }

  insert(row: Omit<InsightRow, 'insight_id'>): InsightRow {
    const insight_id = newId('ins');
    this.stmt.insert.run({ ...row, insight_id });
    return this.stmt.find.get(insight_id) as InsightRow;
  }

  list(actorId: string, limit: number): InsightRow[] {
    return this.stmt.list.all(actorId, limit) as InsightRow[];
  }

  totals(actorId: string, from: string, to: string): PeriodTotals {
    return this.stmt.totals.get({ actor: actorId, from, to }) as PeriodTotals;
  }

  topProject(actorId: string, from: string, to: string): NamedTotal | null {
    return (this.stmt.byProject.get({ actor: actorId, from, to }) as NamedTotal | undefined) ?? null;
  }

  topGoal(actorId: string, from: string, to: string): NamedTotal | null {
    return (this.stmt.byGoal.get({ actor: actorId, from, to }) as NamedTotal | undefined) ?? null;
  }

  /** True when a session of the period that existed at generation time was changed afterwards. */
  editedSince(row: InsightRow): boolean {
    return this.stmt.editedSince.get(row.actor_id, row.period_start, row.period_end, row.generated_at, row.generated_at) !== undefined;
  }
}
