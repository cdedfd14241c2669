import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { addDays, localDate } from '../../infra/local-time.js';
import { localMidnightMs } from '../../infra/zone-offsets.js';
import { INTENTIONAL_SQL, MINUTES_SQL } from './reports-repository.js';
import { viewerZone } from './viewer-zone.js';

/** Sessions folded per transaction: small enough to keep writers waiting only briefly. */
const BATCH_SIZE = 500;

/** The first day whose sessions a workspace still keeps one by one (UTC date, `retentionDays` before today). */
export function retentionHorizon(nowMs: number, retentionDays: number): string {
  return addDays(isoAt(nowMs).slice(0, 10), -retentionDays);
}

interface OldSession {
  session_id: string;
  actor_id: string;
  started_at: string;
  goal_id: string | null;
  project_id: string | null;
  task_id: string | null;
  actual_duration_min: number | null;
  archived: number;
  minutes: number;
  intentional: number;
  inferred: number;
  cost_rate_minor: number | null;
  bill_rate_minor: number | null;
  rate_currency: string | null;
  timezone: string | null;
}

interface DayAggregate {
  actor_id: string;
  day: string;
  day_start: string;
  goal_id: string | null;
  project_id: string | null;
  intentional: number;
  inferred: number;
  minutes: number;
  session_count: number;
  billable_minutes: number;
  cost_rate_minutes: number | null;
  bill_rate_minutes: number | null;
  rate_currency: string | null;
}

const addRated = (sum: number | null, minutes: number, rate: number | null) => (rate === null ? sum : (sum ?? 0) + minutes * rate);

/**
 * Folds the closed sessions older than each workspace's retention window into daily numbers per actor and local
 * day, and lets the sessions (with the descriptions written on them) go. Each batch is one transaction: a batch
 * either moves whole into the aggregates or not at all, so an interrupted run loses and doubles nothing and the
 * next run carries on.
 */
export class SessionCompaction {
  private readonly statements;

  constructor(private readonly deps: { db: Db; clock: Clock; batchSize?: number }) {
    const { db } = deps;
    this.statements = {
      workspaces: db.prepare('SELECT workspace_id, retention_days, default_timezone FROM workspaces'),
      oldSessions: db.prepare(`SELECT s.session_id, s.actor_id, s.started_at, s.goal_id, s.project_id, s.task_id, s.actual_duration_min,
          (s.archived_at IS NOT NULL) AS archived, ${MINUTES_SQL} AS minutes, ${INTENTIONAL_SQL} AS intentional,
          (s.goal_inferred_at IS NOT NULL) AS inferred, s.cost_rate_minor, s.bill_rate_minor, s.rate_currency, u.timezone
        FROM sessions s LEFT JOIN members m ON m.actor_id = s.actor_id LEFT JOIN users u ON u.user_id = m.user_id
        WHERE s.workspace_id = ? AND s.started_at < ? AND s.state IN ('closed', 'enriched')
        ORDER BY s.started_at LIMIT ?`),
      insert: db.prepare(`INSERT INTO session_day_aggregates (workspace_id, actor_id, day, day_start, goal_id, project_id, intentional, inferred,
          minutes, session_count, billable_minutes, cost_rate_minutes, bill_rate_minutes, rate_currency)
        VALUES (@workspace_id, @actor_id, @day, @day_start, @goal_id, @project_id, @intentional, @inferred,
          @minutes, @session_count, @billable_minutes, @cost_rate_minutes, @bill_rate_minutes, @rate_currency)`),
      remove: db.prepare('DELETE FROM sessions WHERE session_id IN (SELECT value FROM json_each(?))'),
      // Removing a session takes its minutes off its task; the task keeps the time it was given.
      keepTaskTime: db.prepare('UPDATE tasks SET time_logged_min = time_logged_min + ? WHERE task_id = ?'),
    };
  }

  /** Compacts every workspace; answers how many sessions were folded. */
  run(): number {
    const workspaces = this.statements.workspaces.all() as { workspace_id: string; retention_days: number; default_timezone: string | null }[];
    return workspaces.reduce((folded, workspace) => folded + this.compactWorkspace(workspace), 0);
  }

  private compactWorkspace(workspace: { workspace_id: string; retention_days: number; default_timezone: string | null }): number {
    const cutoff = `${retentionHorizon(this.deps.clock.now(), workspace.retention_days)}T00:00:00.000Z`;
    const batchSize = this.deps.batchSize ?? BATCH_SIZE;
    let folded = 0;
    for (;;) {
      const moved = this.deps.db.transaction(() => this.foldBatch(workspace, cutoff, batchSize))();
      folded += moved;
      if (moved < batchSize) return folded;
    }
  }

  private foldBatch(workspace: { workspace_id: string; default_timezone: string | null }, cutoff: string, batchSize: number): number {
    const sessions = this.statements.oldSessions.all(workspace.workspace_id, cutoff, batchSize) as OldSession[];
    if (sessions.length === 0) return 0;
    const aggregates = new Map<string, DayAggregate>();
    const taskMinutes = new Map<string, number>();
    for (const session of sessions) {
      if (session.task_id && session.actual_duration_min !== null) taskMinutes.set(session.task_id, (taskMinutes.get(session.task_id) ?? 0) + session.actual_duration_min);
      // Archived sessions count in no report, so they leave nothing behind.
      if (session.archived) continue;
      const zone = viewerZone({ timezone: session.timezone }, workspace);
      const day = localDate(Date.parse(session.started_at), zone);
      const key = JSON.stringify([session.actor_id, day, session.goal_id, session.project_id, session.intentional, session.inferred, session.rate_currency]);
      const aggregate = aggregates.get(key) ?? {
        actor_id: session.actor_id, day, day_start: isoAt(localMidnightMs(day, zone)), goal_id: session.goal_id, project_id: session.project_id,
        intentional: session.intentional, inferred: session.inferred, minutes: 0, session_count: 0, billable_minutes: 0,
        cost_rate_minutes: null, bill_rate_minutes: null, rate_currency: session.rate_currency,
      };
      aggregate.minutes += session.minutes;
      aggregate.session_count += 1;
      if (session.bill_rate_minor !== null) aggregate.billable_minutes += session.minutes;
      aggregate.cost_rate_minutes = addRated(aggregate.cost_rate_minutes, session.minutes, session.cost_rate_minor);
      aggregate.bill_rate_minutes = addRated(aggregate.bill_rate_minutes, session.minutes, session.bill_rate_minor);
      aggregates.set(key, aggregate);
    }
    for (const aggregate of aggregates.values()) this.statements.insert.run({ workspace_id: workspace.workspace_id, ...aggregate });
    this.statements.remove.run(JSON.stringify(sessions.map((session) => session.session_id)));
    for (const [taskId, minutes] of taskMinutes) this.statements.keepTaskTime.run(minutes, taskId);
    return sessions.length;
  }
}
