import type { Db } from '../../infra/database.js';
import { likePrefix } from '../search/search-text.js';

export interface PlateRow {
  plate_item_id: string;
  title: string;
  status: string;
  entity_type: string;
  entity_id: string | null;
  weight_min: number | null;
}

export interface OpenTaskRow {
  task_id: string;
  human_number: number;
  title: string;
  status: string;
  due_date: string | null;
  updated_at: string;
  project_name: string | null;
}

export interface RecentSessionRow {
  session_id: string;
  intent_text: string;
  state: string;
  started_at: string;
  minutes: number | null;
  goal_title: string | null;
  project_name: string | null;
}

export interface GoalProgressRow {
  goal_id: string;
  title: string;
  status: string;
  tasks_total: number;
  tasks_done: number;
}

export interface KnowerRow {
  actor_id: string;
  display_name: string;
  session_count: number;
  task_count: number;
  minutes: number;
}

export interface TeammateRow {
  actor_id: string;
  display_name: string;
  email: string;
  /** Open tasks assigned to them: how loaded they are. */
  open_tasks: number;
  /** A team they share with the caller (by name), or null. */
  shared_team: string | null;
}

export interface NamedRow {
  id: string;
  name: string;
}

const SESSION_MINUTES = `COALESCE(s.actual_duration_min, ROUND((julianday(s.closed_at) - julianday(s.started_at)) * 1440))`;

/** What the assistant's tools read about the caller's work; every statement bound, every row in the workspace. */
export class AssistantDataRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      plate: db.prepare(
        `SELECT plate_item_id, title, status, entity_type, entity_id, weight_min FROM plate_items
          WHERE actor_id = ? AND plate_date = ? ORDER BY status = 'done', position`,
      ),
      openTasks: db.prepare(
        `SELECT t.task_id, t.human_number, t.title, t.status, t.due_date, t.updated_at, p.name AS project_name
           FROM tasks t LEFT JOIN projects p ON p.project_id = t.project_id
          WHERE t.workspace_id = @workspaceId AND t.assignee_id = @actorId AND t.status IN ('pending', 'in_progress')
            AND t.updated_at < @before
          ORDER BY t.due_date IS NULL, t.due_date, t.updated_at DESC LIMIT @limit`,
      ),
      recentSessions: db.prepare(
        `SELECT s.session_id, s.intent_text, s.state, s.started_at, ${SESSION_MINUTES} AS minutes, g.title AS goal_title, p.name AS project_name
           FROM sessions s LEFT JOIN goals g ON g.goal_id = s.goal_id LEFT JOIN projects p ON p.project_id = s.project_id
          WHERE s.actor_id = @actorId AND s.started_at >= @start AND s.started_at < @end
          ORDER BY s.started_at DESC LIMIT @limit`,
      ),
      goalProgress: db.prepare(
        `SELECT g.goal_id, g.title, g.status, COUNT(t.task_id) AS tasks_total, COALESCE(SUM(t.status = 'done'), 0) AS tasks_done
           FROM goals g LEFT JOIN tasks t ON t.goal_id = g.goal_id
          WHERE g.workspace_id = @workspaceId AND g.status = 'active'
          GROUP BY g.goal_id ORDER BY g.updated_at DESC LIMIT 20`,
      ),
      goalsNamed: db.prepare(`SELECT goal_id AS id, title AS name FROM goals WHERE workspace_id = ? ORDER BY status = 'active' DESC, updated_at DESC`),
      projectsNamed: db.prepare(`SELECT project_id AS id, name FROM projects WHERE workspace_id = ? ORDER BY archived, updated_at DESC`),
      tagsNamed: db.prepare(`SELECT tag_id AS id, name FROM tags WHERE workspace_id = ? AND deleted_at IS NULL ORDER BY use_count DESC`),
      tasksNamed: db.prepare(
        `SELECT task_id AS id, title AS name FROM tasks WHERE workspace_id = ? AND status IN ('pending', 'in_progress') ORDER BY updated_at DESC LIMIT 500`,
      ),
      // Active people of the workspace (not agents) with their open-task load and a team shared with the caller;
      // each figure is grouped once, never counted per row.
      teammates: db.prepare(
        `WITH load AS (
           SELECT assignee_id AS actor_id, COUNT(*) AS open_tasks FROM tasks
            WHERE workspace_id = @workspaceId AND assignee_id IS NOT NULL AND status IN ('pending', 'in_progress')
            GROUP BY assignee_id),
         shared AS (
           SELECT other.actor_id, MIN(t.name) AS team_name
             FROM team_members mine JOIN team_members other ON other.team_id = mine.team_id JOIN teams t ON t.team_id = mine.team_id
            WHERE mine.actor_id = @actorId AND t.workspace_id = @workspaceId
            GROUP BY other.actor_id)
         SELECT m.actor_id, u.display_name, u.email, COALESCE(l.open_tasks, 0) AS open_tasks, sh.team_name AS shared_team
           FROM members m JOIN users u ON u.user_id = m.user_id
           LEFT JOIN load l ON l.actor_id = m.actor_id
           LEFT JOIN shared sh ON sh.actor_id = m.actor_id
          WHERE m.workspace_id = @workspaceId AND m.is_active = 1 AND m.role <> 'agent'
          ORDER BY u.display_name LIMIT 1000`,
      ),
      assigneeOf: db.prepare(
        `SELECT t.assignee_id AS id, u.display_name AS name FROM tasks t
           LEFT JOIN members m ON m.actor_id = t.assignee_id LEFT JOIN users u ON u.user_id = m.user_id
          WHERE t.workspace_id = ? AND t.task_id = ?`,
      ),
      // Who worked on a topic: sessions others may see (busy ones stay private) and tasks, by member.
      knowers: db.prepare(
        `WITH hits AS (
           SELECT s.actor_id, 1 AS sessions, 0 AS tasks, ${SESSION_MINUTES} AS minutes FROM sessions s
            WHERE s.workspace_id = @workspaceId AND (s.visibility = 'normal' OR s.actor_id = @actorId) AND lower(s.intent_text) LIKE @pattern ESCAPE '\\'
           UNION ALL
           SELECT t.assignee_id, 0, 1, 0 FROM tasks t
            WHERE t.workspace_id = @workspaceId AND t.assignee_id IS NOT NULL AND lower(t.title) LIKE @pattern ESCAPE '\\')
         SELECT h.actor_id, u.display_name, SUM(h.sessions) AS session_count, SUM(h.tasks) AS task_count, COALESCE(SUM(h.minutes), 0) AS minutes
           FROM hits h JOIN members m ON m.actor_id = h.actor_id AND m.is_active = 1 JOIN users u ON u.user_id = m.user_id
          GROUP BY h.actor_id ORDER BY SUM(h.sessions) * 2 + SUM(h.tasks) DESC, minutes DESC LIMIT 5`,
      ),
    };
  }

  plate(actorId: string, date: string): PlateRow[] {
    return this.stmt.plate.all(actorId, date) as PlateRow[];
  }

  /** Open tasks assigned to the actor, last touched before `before` (an ISO instant; far future for all). */
  openTasks(workspaceId: string, actorId: string, before: string, limit: number): OpenTaskRow[] {
    return this.stmt.openTasks.all({ workspaceId, actorId, before, limit }) as OpenTaskRow[];
  }

  recentSessions(actorId: string, start: string, end: string, limit: number): RecentSessionRow[] {
    return this.stmt.recentSessions.all({ actorId, start, end, limit }) as RecentSessionRow[];
  }

  activeGoals(workspaceId: string): GoalProgressRow[] {
    return this.stmt.goalProgress.all({ workspaceId }) as GoalProgressRow[];
  }

  named(kind: 'goal' | 'project' | 'tag' | 'task', workspaceId: string): NamedRow[] {
    const statement = { goal: this.stmt.goalsNamed, project: this.stmt.projectsNamed, tag: this.stmt.tagsNamed, task: this.stmt.tasksNamed }[kind];
    return statement.all(workspaceId) as NamedRow[];
  }

  /** The workspace's active people, seen from `actorId` (for the team they share). */
  teammates(workspaceId: string, actorId: string): TeammateRow[] {
    return this.stmt.teammates.all({ workspaceId, actorId }) as TeammateRow[];
  }

  /** The task's assignee (id and name, both null when unassigned); null when the task is not in the workspace. */
  assigneeOf(workspaceId: string, taskId: string): { id: string | null; name: string | null } | null {
    return (this.stmt.assigneeOf.get(workspaceId, taskId) as { id: string | null; name: string | null } | undefined) ?? null;
  }

  knowers(workspaceId: string, actorId: string, topic: string): KnowerRow[] {
    const pattern = `%${likePrefix(topic.toLowerCase())}`;
    return this.stmt.knowers.all({ workspaceId, actorId, pattern }) as KnowerRow[];
  }
}
