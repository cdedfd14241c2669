// The task record as the task pages read it, and the words and colours of its statuses.

export const TASK_STATUSES = ['pending', 'in_progress', 'done', 'cancelled'] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];

export interface Subtask {
  task_id: string;
  human_id: string;
  title: string;
  status: TaskStatus;
}

export interface Task {
  task_id: string;
  human_id: string;
  title: string;
  status: TaskStatus;
  project_id: string | null;
  goal_id: string | null;
  team_id: string | null;
  work_type_id: string | null;
  assignee_id: string | null;
  due_date: string | null;
  target_date: string | null;
  estimated_duration_min: number | null;
  time_logged_min: number;
  description: string | null;
  origin_source: string | null;
  origin_ref: string | null;
  origin_url: string | null;
  completed_at: string | null;
  /** Values of the work type's fields, by field key. */
  field_values: Record<string, string>;
  subtasks: Subtask[];
  created_at: string;
}

export const STATUS_LABEL: Record<TaskStatus, string> = {
  pending: 'Open',
  in_progress: 'In Progress',
  done: 'Done',
  cancelled: 'Cancelled',
};

/**
 * Text and background colours of the status badges. The moss and terracotta texts are a shade darker than
 * their swatches so that small badge text keeps AA contrast on its tint.
 */
export const STATUS_COLORS: Record<TaskStatus, { text: string; background: string }> = {
  pending: { text: '#666', background: '#F6F2E9' },
  in_progress: { text: '#243B53', background: '#E8F0FE' },
  done: { text: '#50684A', background: '#EDF5EB' },
  cancelled: { text: '#A5532F', background: '#FDF0EB' },
};

/** One click moves a task on: open → in progress → done → open; a cancelled task reopens. */
export function nextStatus(status: TaskStatus): TaskStatus {
  switch (status) {
    case 'pending':
      return 'in_progress';
    case 'in_progress':
      return 'done';
    default:
      return 'pending';
  }
}

/** The status with its underscore made a space ("in progress"). */
export const statusWords = (status: string) => status.replace(/_/g, ' ');
