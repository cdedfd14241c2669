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

const compareText = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** Sorted by creation time (as text), project name (none reads as empty) or title; the direction applies to all. */
export function sortTasks(tasks: Task[], sort: SortKey, dir: SortDir, projectName: (id: string | null) => string): Task[] {
  const key = (task: Task) => (sort === 'created_at' ? task.created_at : sort === 'project' ? projectName(task.project_id) : task.title);
  const sign = dir === 'asc' ? 1 : -1;
  const keyed = tasks.map((task) => [key(task), task] as const);
  keyed.sort((a, b) => sign * (sort === 'created_at' ? compareText(a[0], b[0]) : a[0].localeCompare(b[0])));
  return keyed.map(([, task]) => task);
}

/** Choosing the current column flips the direction; another column starts descending for creation, else ascending. */
export function chooseSort(query: Pick<TaskListQuery, 'sort' | 'dir'>, column: SortKey): Pick<TaskListQuery, 'sort' | 'dir'> {
  if (query.sort === column) return { sort: column, dir: query.dir === 'asc' ? 'desc' : 'asc' };
  return { sort: column, dir: column === 'created_at' ? 'desc' : 'asc' };
}

export interface TaskGroup {
  key: string;
  label: string;
  tasks: Task[];
}

/**
 * Groups by project ("Unknown" for a project not in the list, "No project" last) or by assignee
 * ("Unknown member" for an unknown actor, "Unassigned" last); the other groups by label.
 */
export function groupTasks(tasks: Task[], view: 'grouped' | 'by_assignee', names: Map<string, string>): TaskGroup[] {
  const emptyKey = view === 'grouped' ? NO_PROJECT : UNASSIGNED;
  const emptyLabel = view === 'grouped' ? 'No project' : 'Unassigned';
  const unknownLabel = view === 'grouped' ? 'Unknown' : 'Unknown member';
  const groups = new Map<string, TaskGroup>();
  for (const task of tasks) {
    const id = view === 'grouped' ? task.project_id : task.assignee_id;
    const key = id ?? emptyKey;
    const group = groups.get(key) ?? { key, label: id === null ? emptyLabel : (names.get(id) ?? unknownLabel), tasks: [] };
    group.tasks.push(task);
    groups.set(key, group);
  }
  const empty = groups.get(emptyKey);
  const named = [...groups.values()].filter((group) => group.key !== emptyKey).sort((a, b) => a.label.localeCompare(b.label));
  return empty ? [...named, empty] : named;
}
