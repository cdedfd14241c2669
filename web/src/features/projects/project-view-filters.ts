// Which tasks the board and timeline show: the chosen project, and the chosen member ("me" by default).
import type { Task } from '../work-items/task-types';

export interface BoardFilter {
  project: string | null;
  /** "me", "all" or an actor id. */
  assignee: string;
}

export function filterBoardTasks(tasks: Task[], filter: BoardFilter, myActorId: string | null): Task[] {
  return tasks.filter((task) => {
    if (filter.project !== null && task.project_id !== filter.project) return false;
    if (filter.assignee === 'all') return true;
    const wanted = filter.assignee === 'me' ? myActorId : filter.assignee;
    return wanted !== null && task.assignee_id === wanted;
  });
}

export function hiddenTasksMessage(hidden: number, onlyMine: boolean): string {
  return `No tasks match the current filters — ${hidden} ${hidden === 1 ? 'task is' : 'tasks are'} hidden${onlyMine ? ' (showing only tasks assigned to you)' : ''}.`;
}
