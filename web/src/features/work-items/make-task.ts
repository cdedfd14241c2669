import type { Task } from './task-types';

/** A task record for tests, with sensible defaults. */
export function makeTask(overrides: Partial<Task> = {}): Task {
  return {
    task_id: 'tsk_1', human_id: 'T-1', title: 'Task', status: 'pending', project_id: null, goal_id: null, team_id: null, work_type_id: null,
    assignee_id: null, due_date: null, target_date: null, estimated_duration_min: null, time_logged_min: 0, description: null,
    origin_source: null, origin_ref: null, origin_url: null, completed_at: null, field_values: {}, subtasks: [], created_at: '2026-03-02T10:00:00.000Z',
    ...overrides,
  };
}
