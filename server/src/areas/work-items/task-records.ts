import type { FieldValues } from '../workflows/task-field-values.js';
import { humanId, type SubtaskRow, type TaskListQuery, type TaskRow, type TasksRepository } from './tasks-repository.js';

const subtaskRecords = (subtasks: SubtaskRow[]) =>
  subtasks.map((subtask) => ({ task_id: subtask.task_id, human_id: humanId(subtask.human_number), title: subtask.title, status: subtask.status }));

/** A task as the API answers it, with its subtasks in brief. */
export function taskRecord(task: TaskRow, subtasks: SubtaskRow[] = []) {
  const { workspace_id: _workspace, created_by_actor_id: _creator, human_number, field_values, ...rest } = task;
  return {
    ...rest,
    field_values: JSON.parse(field_values ?? '{}') as FieldValues,
    human_id: humanId(human_number),
    subtasks: subtaskRecords(subtasks),
  };
}

/**
 * A page of the task listing as the reply's JSON text. The records arrive from SQLite as JSON already; only the
 * few tasks with subtasks get them spliced in before the closing brace.
 */
export function taskPageJson(tasks: Pick<TasksRepository, 'listRecords' | 'subtasksByParent'>, workspaceId: string, listing: TaskListQuery): string {
  const records = tasks.listRecords(workspaceId, listing);
  const subtasks = tasks.subtasksByParent(workspaceId, records.map((record) => record.taskId));
  const items = records.map(({ taskId, json }) => {
    const own = subtasks.get(taskId);
    return `${json.slice(0, -1)},"subtasks":${own ? JSON.stringify(subtaskRecords(own)) : '[]'}}`;
  });
  return `{"data":[${items.join(',')}]}`;
}
