// The task list's address: filters, sort, direction, view and the open task, each absent at its default.
import type { Task } from '../work-items/task-types';

export const NO_PROJECT = '__none__';
export const ASSIGNED_TO_ME = '__me__';
export const UNASSIGNED = '__unassigned__';

export type StatusFilter = 'active' | 'pending' | 'in_progress' | 'done' | 'cancelled' | 'all';
export type SortKey = 'created_at' | 'project' | 'title';
export type SortDir = 'asc' | 'desc';
export type ListView = 'flat' | 'grouped' | 'by_assignee';

export interface TaskListQuery {
  status: StatusFilter;
  project: string | null;
  team: string | null;
  assignee: string | null;
  sort: SortKey;
  dir: SortDir;
  view: ListView;
  selected: string | null;
}

const STATUS_FILTERS: StatusFilter[] = ['active', 'pending', 'in_progress', 'done', 'cancelled', 'all'];
const SORT_KEYS: SortKey[] = ['created_at', 'project', 'title'];
const VIEWS: ListView[] = ['flat', 'grouped', 'by_assignee'];

export const DEFAULT_QUERY: TaskListQuery = {
  status: 'active', project: null, team: null, assignee: null, sort: 'created_at', dir: 'desc', view: 'flat', selected: null,
};

const oneOf = <T extends string>(values: readonly T[], value: string | null, fallback: T): T =>
  value !== null && (values as readonly string[]).includes(value) ? (value as T) : fallback;

export function readTaskListQuery(params: URLSearchParams): TaskListQuery {
  const status = params.get('status') === 'open' ? 'pending' : params.get('status');
  return {
    status: oneOf(STATUS_FILTERS, status, 'active'),
    project: params.get('project') || null,
    team: params.get('team') || null,
    assignee: params.get('assignee') || null,
    sort: oneOf(SORT_KEYS, params.get('sort'), 'created_at'),
    dir: oneOf(['asc', 'desc'] as const, params.get('dir'), 'desc'),
    view: oneOf(VIEWS, params.get('view'), 'flat'),
    selected: params.get('selected') || null,
  };
}

/** The address for a query: only the keys that differ from their defaults. */
export function writeTaskListQuery(query: TaskListQuery): URLSearchParams {
  const params = new URLSearchParams();
  for (const key of Object.keys(DEFAULT_QUERY) as (keyof TaskListQuery)[]) {
    const value = query[key];
    if (value !== null && value !== DEFAULT_QUERY[key]) params.set(key, value);
  }
  return params;
}

/** Status, then project, team and assignee, in that order. */
export function filterTasks(tasks: Task[], query: TaskListQuery, myActorId: string | null): Task[] {
  return tasks.filter((task) => {
    if (query.status === 'active' ? task.status !== 'pending' && task.status !== 'in_progress' : query.status !== 'all' && task.status !== query.status) return false;
    if (query.project === NO_PROJECT ? task.project_id !== null : query.project !== null && task.project_id !== query.project) return false;
    if (query.team !== null && task.team_id !== query.team) return false;
    if (query.assignee === ASSIGNED_TO_ME) return task.assignee_id !== null && task.assignee_id === myActorId;
    if (query.assignee === UNASSIGNED) return task.assignee_id === null;
    return query.assignee === null || task.assignee_id === query.assignee;
  });
}

/** Choosing the current column flips the direction; another column starts descending for creation, else ascending. */
export function chooseSort(query: Pick<TaskListQuery, 'sort' | 'dir'>, column: SortKey): Pick<TaskListQuery, 'sort' | 'dir'> {
  if (query.sort === column) return { sort: column, dir: query.dir === 'asc' ? 'desc' : 'asc' };
  return { sort: column, dir: column === 'created_at' ? 'desc' : 'asc' };
}

/** The tasks of one project or assignee as the server counts them; `id` null is "no project" or "unassigned". */
export interface TaskGroupCount {
  key: string | null;
  count: number;
}

export interface TaskGroup {
  key: string;
  id: string | null;
  label: string;
  count: number;
}

/**
 * Orders the groups by project ("Unknown" for a project not in the list, "No project" last) or by assignee
 * ("Unknown member" for an unknown actor, "Unassigned" last); the other groups by label.
 */
export function groupTasks(counts: TaskGroupCount[], view: 'grouped' | 'by_assignee', names: Map<string, string>): TaskGroup[] {
  const emptyKey = view === 'grouped' ? NO_PROJECT : UNASSIGNED;
  const emptyLabel = view === 'grouped' ? 'No project' : 'Unassigned';
  const unknownLabel = view === 'grouped' ? 'Unknown' : 'Unknown member';
  const groups = counts
    .filter((group) => group.count > 0)
    .map(({ key: id, count }): TaskGroup => ({ key: id ?? emptyKey, id, label: id === null ? emptyLabel : (names.get(id) ?? unknownLabel), count }));
  const empty = groups.find((group) => group.id === null);
  const named = groups.filter((group) => group.id !== null).sort((a, b) => a.label.localeCompare(b.label));
  return empty ? [...named, empty] : named;
}
