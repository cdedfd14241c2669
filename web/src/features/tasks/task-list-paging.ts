// How the task list reads the server a page at a time: the request for a query, the list's rows (group headers
// and task slots) from the server's counts, and the pages a range of rows needs.
import {
  ASSIGNED_TO_ME, groupTasks, NO_PROJECT, UNASSIGNED, type TaskGroup, type TaskGroupCount, type TaskListQuery,
} from './task-list-query';

export const PAGE_SIZE = 100;

/** What GET /tasks/counts answers. */
export interface TaskCounts {
  total: number;
  workspace_total: number;
  groups: TaskGroupCount[];
}

/** The server's word for "no project" and "unassigned". */
const SERVER_NONE = '__none__';
/** The flat list is one group without a header; as a request it stands for every task the filters match. */
export const WHOLE_LIST: TaskGroup = { key: '', id: null, label: '', count: 0 };

export type ListRow = { kind: 'group'; group: TaskGroup } | { kind: 'task'; group: TaskGroup; offset: number };

/** The filter of a query as the server reads it; "assigned to me" names the signed-in actor. */
export function filterParams(query: TaskListQuery, myActorId: string | null): URLSearchParams {
  const params = new URLSearchParams({ status: query.status });
  if (query.project !== null) params.set('project_id', query.project === NO_PROJECT ? SERVER_NONE : query.project);
  if (query.team !== null) params.set('team_id', query.team);
  if (query.assignee === ASSIGNED_TO_ME) params.set('assignee_id', myActorId ?? ASSIGNED_TO_ME);
  else if (query.assignee === UNASSIGNED) params.set('assignee_id', SERVER_NONE);
  else if (query.assignee !== null) params.set('assignee_id', query.assignee);
  return params;
}

/** The counts request: the filter, grouped by project or assignee when the view groups. */
export function countsPath(query: TaskListQuery, myActorId: string | null): string {
  const params = filterParams(query, myActorId);
  if (query.view !== 'flat') params.set('group_by', query.view === 'grouped' ? 'project' : 'assignee');
  return `/tasks/counts?${params}`;
}

/** The tasks of one group (or of the whole list) in the query's order, from `offset` on; no limit reads them all. */
export function tasksPath(query: TaskListQuery, myActorId: string | null, group: TaskGroup, offset = 0, limit: number | null = PAGE_SIZE): string {
  const params = filterParams(query, myActorId);
  if (query.view !== 'flat') params.set(query.view === 'grouped' ? 'project_id' : 'assignee_id', group.id ?? SERVER_NONE);
  params.set('sort', query.sort);
  params.set('dir', query.dir);
  if (limit !== null) {
    params.set('limit', String(limit));
    if (offset > 0) params.set('offset', String(offset));
  }
  return `/tasks?${params}`;
}

/** The list's groups in order: one headerless group for the flat list. */
export function groupsOf(counts: TaskCounts, view: TaskListQuery['view'], names: Map<string, string>): TaskGroup[] {
  if (view === 'flat') return counts.total > 0 ? [{ ...WHOLE_LIST, count: counts.total }] : [];
  return groupTasks(counts.groups, view, names);
}

/** A header row per group (not in the flat list) followed by one slot per task of the group. */
export function rowsOf(groups: TaskGroup[], view: TaskListQuery['view']): ListRow[] {
  const rows: ListRow[] = [];
  for (const group of groups) {
    if (view !== 'flat') rows.push({ kind: 'group', group });
    for (let offset = 0; offset < group.count; offset += 1) rows.push({ kind: 'task', group, offset });
  }
  return rows;
}

export interface PageRef {
  key: string;
  group: TaskGroup;
  offset: number;
}

export const pageKey = (group: TaskGroup, offset: number) => `${group.key}#${Math.floor(offset / PAGE_SIZE)}`;

/** The pages that hold the task slots among rows `from` to `to` (inclusive), each once. */
export function pagesFor(rows: ListRow[], from: number, to: number): PageRef[] {
  const pages = new Map<string, PageRef>();
  for (let index = Math.max(0, from); index <= Math.min(rows.length - 1, to); index += 1) {
    const row = rows[index]!;
    if (row.kind !== 'task') continue;
    const key = pageKey(row.group, row.offset);
    if (!pages.has(key)) pages.set(key, { key, group: row.group, offset: Math.floor(row.offset / PAGE_SIZE) * PAGE_SIZE });
  }
  return [...pages.values()];
}
