// Where a dragged card lands: the status it takes, or none when nothing changes.
import type { TaskStatus } from '../work-items/task-types';

export const BOARD_COLUMNS: { status: TaskStatus; label: string; dot: string }[] = [
  { status: 'pending', label: 'Open', dot: '#93c5fd' },
  { status: 'in_progress', label: 'In Progress', dot: '#6C8664' },
  { status: 'done', label: 'Done', dot: '#86efac' },
  { status: 'cancelled', label: 'Cancelled', dot: '#d1d5db' },
];

/** Drop targets carry their kind: a column ("column:done") or a card ("task:<id>"). */
export const columnDropId = (scope: string, status: TaskStatus) => `column:${scope}:${status}`;
export const cardDropId = (taskId: string) => `task:${taskId}`;

/** The status of a drop target: a column's own, or the status of the card under the pointer. */
export function targetStatus(overId: string, statusOfTask: (taskId: string) => TaskStatus | undefined): TaskStatus | undefined {
  if (overId.startsWith('column:')) return overId.split(':').pop() as TaskStatus;
  if (overId.startsWith('task:')) return statusOfTask(overId.slice('task:'.length));
  return undefined;
}

/** Dropping on a column gives its status, on a card that card's status; the same status means no move. */
export function dropStatus(overId: string, currentStatus: TaskStatus, statusOfTask: (taskId: string) => TaskStatus | undefined): TaskStatus | null {
  const status = targetStatus(overId, statusOfTask);
  return status && status !== currentStatus ? status : null;
}

/** The column label a screen reader hears for a drop target. */
export function targetColumnLabel(overId: string, statusOfTask: (taskId: string) => TaskStatus | undefined): string | null {
  const status = targetStatus(overId, statusOfTask);
  return BOARD_COLUMNS.find((column) => column.status === status)?.label ?? null;
}

export const DRAG_DISTANCE_PX = 8;
