import type { Statement } from 'better-sqlite3';
import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export const TASK_STATUSES = ['pending', 'in_progress', 'done', 'cancelled'] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];

/** The readable key of a task, unique in its workspace. */
export const humanId = (humanNumber: number) => `T-${humanNumber}`;

export interface TaskRow {
  task_id: string;
  workspace_id: string;
  human_number: number;
  title: string;
  description: string | null;
  description_content_type: string;
  status: TaskStatus;
  project_id: string | null;
  goal_id: string | null;
  team_id: string | null;
  work_type_id: string | null;
  parent_task_id: string | null;
  assignee_id: string | null;
  due_date: string | null;
  target_date: string | null;
  estimated_duration_min: number | null;
  time_logged_min: number;
  origin_source: string | null;
  origin_ref: string | null;
  origin_url: string | null;
  completed_at: string | null;
  workflow_status_id: string | null;
  /** JSON object of the task's work-type field values, by field key. */
  field_values: string;
  created_by_actor_id: string;
  created_at: string;
  updated_at: string;
}

export interface NewTask {
  title: string;
  goalId: string | null;
  projectId: string | null;
  teamId?: string | null;
  workTypeId?: string | null;
  parentTaskId?: string | null;
  assigneeId: string | null;
  estimatedDurationMin: number | null;
  fieldValues?: Record<string, string>;
}

/** The members a PATCH may change, with the stored column of the same name. */
export const TASK_EDITABLE = [
  'title', 'description', 'description_content_type', 'status', 'project_id', 'goal_id', 'team_id', 'work_type_id',
  'parent_task_id', 'assignee_id', 'due_date', 'target_date', 'estimated_duration_min', 'workflow_status_id', 'field_values',
] as const;
export type TaskChanges = Partial<Record<(typeof TASK_EDITABLE)[number], string | number | null>>;

export interface TaskFilter {
  statuses: TaskStatus[];
  /** A project id, or null for tasks without a project; absent for any. */
  projectId?: string | null;
  goalId?: string;
  teamId?: string;
  /** An actor id, or null for unassigned tasks; absent for anyone. */
  assigneeId?: string | null;
  parentTaskId?: string;
}

export type TaskSort = 'recent' | 'created_at' | 'title' | 'project';
export type SortDirection = 'asc' | 'desc';

export interface TaskListQuery extends TaskFilter {
  sort: TaskSort;
  /** Absent: the sort's own direction (newest first for times, A to Z for names). */
  dir?: SortDirection;
  limit: number | null;
  offset: number;
}

/** How many tasks match a filter, how many the workspace holds, and the matches per project or assignee. */
export interface TaskCounts {
  total: number;
  workspace_total: number;
  groups: { key: string | null; count: number }[];
}

export interface SubtaskRow {
  task_id: string;
  human_number: number;
  title: string;
  status: TaskStatus;
  parent_task_id: string;
}

// time_logged_min, the closed sessions' minutes on the task, is a column that triggers on sessions keep up to date.
const SELECT_TASK = 'SELECT t.* FROM tasks t';

/**
 * The members of a task as the API answers them, in the stored columns' own names; `human_id`, `field_values`
 * (an object) and `subtasks` are added to them. Lists build each record as JSON inside SQLite from this list.
 */
const RECORD_COLUMNS = [
  'task_id', 'title', 'description', 'description_content_type', 'status', 'project_id', 'goal_id', 'team_id', 'work_type_id',
  'parent_task_id', 'assignee_id', 'due_date', 'target_date', 'estimated_duration_min', 'time_logged_min', 'origin_source',
  'origin_ref', 'origin_url', 'completed_at', 'workflow_status_id', 'created_at', 'updated_at',
] as const satisfies readonly (keyof TaskRow)[];

const RECORD_JSON =
  `json_object(${RECORD_COLUMNS.map((column) => `'${column}', t.${column}`).join(', ')}, ` +
  "'human_id', 'T-' || t.human_number, 'field_values', json(t.field_values))";

/** The sort keys; every order ends on the readable number so that pages of one order never overlap. */
const ORDER_BY: Record<TaskSort, { keys: (dir: string) => string; dir: SortDirection }> = {
  recent: { keys: (dir) => `t.updated_at ${dir}, t.created_at ${dir}, t.human_number ${dir}`, dir: 'desc' },
  created_at: { keys: (dir) => `t.created_at ${dir}, t.human_number ${dir}`, dir: 'desc' },
  // Equal names keep the newest first, whichever way the names run.
  title: { keys: (dir) => `t.title COLLATE NOCASE ${dir}, t.created_at DESC, t.human_number DESC`, dir: 'asc' },
  project: { keys: (dir) => `COALESCE(p.name, '') COLLATE NOCASE ${dir}, t.created_at DESC, t.human_number DESC`, dir: 'asc' },
};

const GROUP_COLUMN = { project: 't.project_id', assignee: 't.assignee_id' } as const;
export type TaskGrouping = keyof typeof GROUP_COLUMN;

/** The WHERE clause of a filter, from fixed texts, with its values to bind. */
function whereOf(workspaceId: string, filter: TaskFilter): { where: string; values: Record<string, unknown> } {
  const where = ['t.workspace_id = @workspaceId'];
  const values: Record<string, unknown> = { workspaceId };
  const statuses = [...new Set(filter.statuses)];
  if (statuses.length < TASK_STATUSES.length) {
    statuses.forEach((status, index) => (values[`status${index}`] = status));
    where.push(`t.status IN (${statuses.map((_, index) => `@status${index}`).join(', ')})`);
  }
  if (filter.projectId === null) where.push('t.project_id IS NULL');
  else if (filter.projectId !== undefined) (where.push('t.project_id = @projectId'), (values.projectId = filter.projectId));
  if (filter.goalId !== undefined) (where.push('t.goal_id = @goalId'), (values.goalId = filter.goalId));
  if (filter.teamId !== undefined) (where.push('t.team_id = @teamId'), (values.teamId = filter.teamId));
  if (filter.assigneeId === null) where.push('t.assignee_id IS NULL');
  else if (filter.assigneeId !== undefined) (where.push('t.assignee_id = @assigneeId'), (values.assigneeId = filter.assigneeId));
  if (filter.parentTaskId !== undefined) (where.push('t.parent_task_id = @parentTaskId'), (values.parentTaskId = filter.parentTaskId));
  return { where: where.join(' AND '), values };
}

export class TasksRepository {
  private readonly stmt;
  /** Statements built from the fixed filter and order texts, prepared once per shape. */
  private readonly byShape = new Map<string, Statement>();

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO tasks (task_id, workspace_id, human_number, title, project_id, goal_id, team_id, work_type_id, parent_task_id, assignee_id, ' +
          'estimated_duration_min, field_values, created_by_actor_id, created_at, updated_at) ' +
          'VALUES (@taskId, @workspaceId, (SELECT COALESCE(MAX(human_number), 0) + 1 FROM tasks WHERE workspace_id = @workspaceId), ' +
          '@title, @projectId, @goalId, @teamId, @workTypeId, @parentTaskId, @assigneeId, @estimatedDurationMin, @fieldValues, @actorId, @now, @now)',
      ),
      find: db.prepare(`${SELECT_TASK} WHERE t.workspace_id = ? AND t.task_id = ?`),
      findByHumanNumber: db.prepare('SELECT task_id FROM tasks WHERE workspace_id = ? AND human_number = ?').pluck(),
      subtasksOf: db.prepare('SELECT task_id, human_number, title, status, parent_task_id FROM tasks WHERE workspace_id = ? AND parent_task_id = ? ORDER BY human_number'),
      // CROSS JOIN keeps the few listed parents as the outer loop, so each is one look-up in the parent index.
      subtasksOfEach: db.prepare(
        'SELECT t.task_id, t.human_number, t.title, t.status, t.parent_task_id FROM json_each(?) AS parent ' +
          'CROSS JOIN tasks t ON t.parent_task_id = parent.value WHERE t.workspace_id = ? ORDER BY t.human_number',
      ),
      // CROSS JOIN keeps the page's ids as the outer loop, in their order, each one look-up by primary key.
      recordsInOrder: db.prepare(
        `SELECT t.task_id, ${RECORD_JSON} FROM json_each(?) AS page CROSS JOIN tasks t ON t.task_id = page.value WHERE t.workspace_id = ? ORDER BY page.key`,
      ),
      countAll: db.prepare('SELECT COUNT(*) FROM tasks WHERE workspace_id = ?').pluck(),
      touch: db.prepare('UPDATE tasks SET updated_at = ? WHERE task_id = ?'),
      remove: db.prepare('DELETE FROM tasks WHERE workspace_id = ? AND task_id = ?'),
      detachSessions: db.prepare('UPDATE sessions SET task_id = NULL WHERE workspace_id = ? AND task_id = ?'),
      detachSubtasks: db.prepare('UPDATE tasks SET parent_task_id = NULL WHERE workspace_id = ? AND parent_task_id = ?'),
      detachGoal: db.prepare('UPDATE tasks SET goal_id = NULL WHERE workspace_id = ? AND goal_id = ?'),
    };
  }

  create(workspaceId: string, actorId: string, task: NewTask, now: string): TaskRow {
    const taskId = newId('tsk');
    this.stmt.insert.run({
      taskId, workspaceId, actorId, now,
      title: task.title,
      projectId: task.projectId,
      goalId: task.goalId,
      teamId: task.teamId ?? null,
      workTypeId: task.workTypeId ?? null,
      parentTaskId: task.parentTaskId ?? null,
      assigneeId: task.assigneeId,
      estimatedDurationMin: task.estimatedDurationMin,
      fieldValues: JSON.stringify(task.fieldValues ?? {}),
    });
    return this.find(workspaceId, taskId)!;
  }

  find(workspaceId: string, taskId: string): TaskRow | null {
    return (this.stmt.find.get(workspaceId, taskId) as TaskRow | undefined) ?? null;
  }

  /** A task by its id or by its readable key ("T-12"). */
  findByKey(workspaceId: string, key: string): TaskRow | null {
    const human = /^T-(\d{1,9})$/i.exec(key);
    if (!human) return this.find(workspaceId, key);
    const taskId = this.stmt.findByHumanNumber.get(workspaceId, Number(human[1])) as string | undefined;
    return taskId ? this.find(workspaceId, taskId) : null;
  }

  /**
   * One page of tasks as JSON records (without their subtasks), each with its id. The page's ids are found first
   * and only their records are written, as JSON inside SQLite: a sort or an offset never builds records it drops,
   * and a long list costs no JavaScript object per task.
   */
  listRecords(workspaceId: string, query: TaskListQuery): { taskId: string; json: string }[] {
    const { where, values } = whereOf(workspaceId, query);
    const order = ORDER_BY[query.sort];
    const dir = (query.dir ?? order.dir).toUpperCase();
    const join = query.sort === 'project' ? ' LEFT JOIN projects p ON p.project_id = t.project_id' : '';
    // Conditions, joins and ORDER BY come from fixed texts above; every value is a bound parameter.
    const ids = this.prepared(`SELECT t.task_id FROM tasks t${join} WHERE ${where} ORDER BY ${order.keys(dir)} LIMIT @limit OFFSET @offset`)
      .pluck()
      .all({ ...values, limit: query.limit ?? -1, offset: query.offset }) as string[];
    if (ids.length === 0) return [];
    const rows = this.stmt.recordsInOrder.raw().all(JSON.stringify(ids), workspaceId) as [string, string][];
    return rows.map(([taskId, json]) => ({ taskId, json }));
  }

  /** The number of tasks matching a filter and of the whole workspace, and per group when grouped. */
  counts(workspaceId: string, filter: TaskFilter, groupBy: TaskGrouping | null): TaskCounts {
    const { where, values } = whereOf(workspaceId, filter);
    const workspaceTotal = this.stmt.countAll.get(workspaceId) as number;
    if (groupBy === null) {
      const total = this.prepared(`SELECT COUNT(*) FROM tasks t WHERE ${where}`).pluck().get(values) as number;
      return { total, workspace_total: workspaceTotal, groups: [] };
    }
    const column = GROUP_COLUMN[groupBy];
    const groups = this.prepared(`SELECT ${column} AS key, COUNT(*) AS count FROM tasks t WHERE ${where} GROUP BY ${column}`).all(values) as TaskCounts['groups'];
    return { total: groups.reduce((sum, group) => sum + group.count, 0), workspace_total: workspaceTotal, groups };
  }

  private prepared(sql: string): Statement {
    let statement = this.byShape.get(sql);
    if (!statement) this.byShape.set(sql, (statement = this.db.prepare(sql)));
    return statement;
  }

  subtasksOf(workspaceId: string, taskId: string): SubtaskRow[] {
    return this.stmt.subtasksOf.all(workspaceId, taskId) as SubtaskRow[];
  }

  /** The subtasks of the given tasks, grouped by parent, for list answers. */
  subtasksByParent(workspaceId: string, parentIds: readonly string[]): Map<string, SubtaskRow[]> {
    const byParent = new Map<string, SubtaskRow[]>();
    if (parentIds.length === 0) return byParent;
    for (const row of this.stmt.subtasksOfEach.all(JSON.stringify(parentIds), workspaceId) as SubtaskRow[]) {
      const list = byParent.get(row.parent_task_id);
      if (list) list.push(row);
      else byParent.set(row.parent_task_id, [row]);
    }
    return byParent;
  }

  update(workspaceId: string, taskId: string, changes: TaskChanges, now: string): TaskRow | null {
    const names = TASK_EDITABLE.filter((name) => name in changes);
    if (names.length > 0) {
      const assignments = names.map((name) => `${name} = @${name}`);
      const values: Record<string, unknown> = { ...pick(changes, names), workspaceId, taskId, now };
      if ('status' in changes) {
        assignments.push("completed_at = CASE WHEN @status = 'done' THEN COALESCE(completed_at, @now) ELSE NULL END");
      }
      // Column names come from the fixed list of editable members; values are bound.
      this.db
        .prepare(`UPDATE tasks SET ${assignments.join(', ')}, updated_at = @now WHERE workspace_id = @workspaceId AND task_id = @taskId`)
        .run(values);
    }
    return this.find(workspaceId, taskId);
  }

  /** Deletes a task; its sessions and subtasks stay, without the reference. */
  delete(workspaceId: string, taskId: string): boolean {
    return this.db.transaction(() => {
      this.stmt.detachSessions.run(workspaceId, taskId);
      this.stmt.detachSubtasks.run(workspaceId, taskId);
      return this.stmt.remove.run(workspaceId, taskId).changes > 0;
    })();
  }

  /** Tasks of a deleted goal lose their goal reference. */
  detachGoal(workspaceId: string, goalId: string): void {
    this.stmt.detachGoal.run(workspaceId, goalId);
  }

  /** Work on a task (a session started on it) makes it recent. */
  touch(taskId: string, now: string): void {
    this.stmt.touch.run(now, taskId);
  }
}

function pick<T extends object>(source: T, names: readonly (keyof T)[]): Partial<T> {
  return Object.fromEntries(names.map((name) => [name, source[name]])) as Partial<T>;
}
