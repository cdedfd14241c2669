import type { Db } from '../../infra/database.js';

export interface TimelineRow {
  session_id: string;
  intent_text: string;
  started_at: string;
  ended_at: string | null;
  visibility: 'normal' | 'busy';
}

export interface StreamRow {
  kind: 'session_closed' | 'plate_completed';
  entity_type: 'session' | 'plate_item';
  entity_id: string;
  title: string;
  duration_min: number | null;
  at: string;
}

export interface ThreadRow {
  goal_id: string | null;
  project_id: string | null;
  title: string | null;
  session_count: number;
  total_min: number;
  last_session_at: string;
  last_intent: string;
}

export interface SuggestionRow {
  task_id: string;
  title: string;
  status: string;
  due_date: string | null;
  goal_id: string | null;
  project_id: string | null;
}

/** Read models of one person's day: timeline, dashboard figures, the activity stream, threads, suggestions. */
export class DayRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      timeline: db.prepare(
        `SELECT session_id, intent_text, started_at, closed_at AS ended_at, visibility FROM sessions
         WHERE actor_id = ? AND started_at < ? AND (closed_at IS NULL OR closed_at > ?) ORDER BY started_at`,
      ),
      intentional: db.prepare(
        `SELECT COALESCE(SUM(actual_duration_min), 0) AS total,
                COALESCE(SUM(CASE WHEN goal_id IS NOT NULL THEN actual_duration_min ELSE 0 END), 0) AS with_goal
         FROM sessions WHERE actor_id = ? AND closed_at IS NOT NULL AND closed_at >= ?`,
      ),
      activeGoals: db.prepare("SELECT COUNT(*) FROM goals WHERE workspace_id = ? AND status = 'active'").pluck(),
      streamAll: db.prepare(
        `SELECT * FROM (
           SELECT 'session_closed' AS kind, 'session' AS entity_type, session_id AS entity_id, intent_text AS title,
                  actual_duration_min AS duration_min, closed_at AS at
           FROM sessions WHERE actor_id = @actor AND closed_at IS NOT NULL AND (@kind IS NULL OR @kind = 'session_closed')
           ORDER BY closed_at DESC LIMIT @limit)
         UNION ALL
         SELECT * FROM (
           SELECT 'plate_completed', 'plate_item', plate_item_id, title, NULL, completed_at
           FROM plate_items WHERE actor_id = @actor AND status = 'done' AND (@kind IS NULL OR @kind = 'plate_completed')
           ORDER BY completed_at DESC LIMIT @limit)
         ORDER BY at DESC LIMIT @limit`,
      ),
      threads: db.prepare(
        `SELECT s.goal_id, s.project_id, COALESCE(g.title, p.name) AS title, COUNT(*) AS session_count,
                COALESCE(SUM(s.actual_duration_min), 0) AS total_min, MAX(s.started_at) AS last_session_at, s.intent_text AS last_intent
         FROM sessions s LEFT JOIN goals g ON g.goal_id = s.goal_id LEFT JOIN projects p ON p.project_id = s.project_id
         WHERE s.actor_id = ? AND s.closed_at IS NOT NULL AND s.started_at >= ? AND (s.goal_id IS NOT NULL OR s.project_id IS NOT NULL)
         GROUP BY s.goal_id, s.project_id ORDER BY last_session_at DESC LIMIT ?`,
      ),
      suggestions: db.prepare(
        `SELECT t.task_id, t.title, t.status, t.due_date, t.goal_id, t.project_id FROM tasks t
         WHERE t.workspace_id = @workspace AND (t.assignee_id = @actor OR (t.assignee_id IS NULL AND t.created_by_actor_id = @actor))
           AND (t.status = 'in_progress' OR (t.status = 'pending' AND t.due_date IS NOT NULL AND t.due_date <= @horizon))
           AND NOT EXISTS (SELECT 1 FROM plate_items p WHERE p.actor_id = @actor AND p.plate_date = @today
                           AND p.entity_id = t.task_id AND p.entity_type IN ('task', 'suggestion'))
         ORDER BY t.status = 'in_progress' DESC, t.due_date IS NULL, t.due_date, t.updated_at DESC LIMIT @limit`,
      ),
    };
  }

  timeline(actorId: string, from: string, to: string): TimelineRow[] {
    return this.stmt.timeline.all(actorId, to, from) as TimelineRow[];
  }

  intentionalMinutesSince(actorId: string, since: string): { total: number; with_goal: number } {
    return this.stmt.intentional.get(actorId, since) as { total: number; with_goal: number };
  }

  activeGoalCount(workspaceId: string): number {
    return this.stmt.activeGoals.get(workspaceId) as number;
  }

  stream(actorId: string, kind: StreamRow['kind'] | null, limit: number): StreamRow[] {
    return this.stmt.streamAll.all({ actor: actorId, kind, limit }) as StreamRow[];
  }

  openThreads(actorId: string, since: string, limit: number): ThreadRow[] {
    return this.stmt.threads.all(actorId, since, limit) as ThreadRow[];
  }

  suggestedTasks(workspaceId: string, actorId: string, today: string, horizon: string, limit: number): SuggestionRow[] {
    return this.stmt.suggestions.all({ workspace: workspaceId, actor: actorId, today, horizon, limit }) as SuggestionRow[];
  }
}
