import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export const TASK_STATUSES = ['pending', 'in_progress', 'done', 'cancelled'] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];

export interface TaskRow {
  task_id: string;
  workspace_id: string;
  title: string;
  status: TaskStatus;
  project_id: string | null;
  goal_id: string | null;
  assignee_id: string | null;
  due_date: string | null;
  estimated_duration_min: number | null;
  time_logged_min: number;
  created_by_actor_id: string;
  created_at: string;
  updated_at: string;
}

export interface NewTask {
  title: string;
  goalId: string | null;
  projectId: string | null;
  assigneeId: string | null;
  estimatedDurationMin: number | null;
}

export interface TaskQuery {
  statuses: TaskStatus[];
  sort: 'recent' | 'created_at' | 'title';
  limit: number;
  offset: number;
}

// time_logged_min, the closed sessions' minutes on the task, is a column that triggers on sessions keep up to date.
const SELECT_TASK = 'SELECT t.* FROM tasks t';

const ORDER_BY: Record<TaskQuery['sort'], string> = {
  recent: 't.updated_at DESC, t.created_at DESC',
  created_at: 't.created_at DESC',
  title: 't.title COLLATE NOCASE ASC',
};

export class TasksRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO tasks (task_id, workspace_id, title, project_id, goal_id, assignee_id, estimated_duration_min, created_by_actor_id, created_at, updated_at) ' +
          'VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare(`${SELECT_TASK} WHERE t.workspace_id = ? AND t.task_id = ?`),
      touch: db.prepare('UPDATE tasks SET updated_at = ? WHERE task_id = ?'),
    };
  }

  create(workspaceId: string, actorId: string, task: NewTask, now: string): TaskRow {
    const taskId = newId('tsk');
    this.stmt.insert.run(taskId, workspaceId, task.title, task.projectId, task.goalId, task.assigneeId, task.estimatedDurationMin, actorId, now, now);
    return this.find(workspaceId, taskId)!;
  }

  find(workspaceId: string, taskId: string): TaskRow | null {
    return (this.stmt.find.get(workspaceId, taskId) as TaskRow | undefined) ?? null;
  }

  list(workspaceId: string, query: TaskQuery): TaskRow[] {
    const placeholders = query.statuses.map(() => '?').join(', ');
    // The ORDER BY text comes from the fixed table above; statuses are bound parameters.
    return this.db
      .prepare(`${SELECT_TASK} WHERE t.workspace_id = ? AND t.status IN (${placeholders}) ORDER BY ${ORDER_BY[query.sort]} LIMIT ? OFFSET ?`)
      .all(workspaceId, ...query.statuses, query.limit, query.offset) as TaskRow[];
  }

  /** Work on a task (a session started on it) makes it recent. */
  touch(taskId: string, now: string): void {
    this.stmt.touch.run(now, taskId);
  }
}
