import { describe, expect, it } from 'vitest';
import { countsPath, groupsOf, pagesFor, rowsOf, tasksPath, WHOLE_LIST } from './task-list-paging';
import { DEFAULT_QUERY, type TaskListQuery } from './task-list-query';

const query = (overrides: Partial<TaskListQuery>): TaskListQuery => ({ ...DEFAULT_QUERY, ...overrides });

describe('the requests of a query', () => {
  it.each([
    [{}, '/tasks/counts?status=active', '/tasks?status=active&sort=created_at&dir=desc&limit=100'],
    [{ status: 'all', project: '__none__', assignee: '__me__', sort: 'title', dir: 'asc' }, '/tasks/counts?status=all&project_id=__none__&assignee_id=act_me',
      '/tasks?status=all&project_id=__none__&assignee_id=act_me&sort=title&dir=asc&limit=100'],
    [{ team: 'team_1', assignee: '__unassigned__', view: 'grouped', sort: 'project' }, '/tasks/counts?status=active&team_id=team_1&assignee_id=__none__&group_by=project',
      '/tasks?status=active&team_id=team_1&assignee_id=__none__&sort=project&dir=desc&limit=100'],
    [{ assignee: 'act_bea', view: 'by_assignee' }, '/tasks/counts?status=active&assignee_id=act_bea&group_by=assignee', '/tasks?status=active&assignee_id=act_bea&sort=created_at&dir=desc&limit=100'],
  ] as const)('%o counts with %s', (overrides, counts, firstPage) => {
    const q = query(overrides);
    expect(countsPath(q, 'act_me')).toBe(counts);
    if (q.view === 'flat') expect(tasksPath(q, 'act_me', WHOLE_LIST)).toBe(firstPage);
  });

  it("asks for one group's tasks by its project or assignee, from an offset or all of them", () => {
    const byProject = query({ view: 'grouped' });
    expect(tasksPath(byProject, 'act_me', { key: 'prj_1', id: 'prj_1', label: 'Site', count: 250 }, 200)).toBe(
      '/tasks?status=active&project_id=prj_1&sort=created_at&dir=desc&limit=100&offset=200',
    );
    expect(tasksPath(byProject, 'act_me', { key: '__none__', id: null, label: 'No project', count: 3 }, 0, null)).toBe(
      '/tasks?status=active&project_id=__none__&sort=created_at&dir=desc',
    );
    expect(tasksPath(query({ view: 'by_assignee' }), 'act_me', { key: '__unassigned__', id: null, label: 'Unassigned', count: 3 })).toBe(
      '/tasks?status=active&assignee_id=__none__&sort=created_at&dir=desc&limit=100',
    );
  });
});

describe('rows and pages', () => {
  const counts = { total: 205, workspace_total: 300, groups: [{ key: null, count: 5 }, { key: 'p2', count: 150 }, { key: 'p1', count: 50 }] };
  const names = new Map([['p1', 'Billing'], ['p2', 'Website']]);

  it('lays out a header and a slot per task for each group, in group order; the flat list has no headers', () => {
    const rows = rowsOf(groupsOf(counts, 'grouped', names), 'grouped');
    expect(rows).toHaveLength(205 + 3);
    expect(rows[0]).toMatchObject({ kind: 'group', group: { label: 'Billing', count: 50 } });
    expect(rows[51]).toMatchObject({ kind: 'group', group: { label: 'Website' } });
    expect(rows[202]).toMatchObject({ kind: 'group', group: { label: 'No project' } });
    expect(rows[207]).toMatchObject({ kind: 'task', offset: 4, group: { id: null } });
    const flat = rowsOf(groupsOf(counts, 'flat', names), 'flat');
    expect(flat).toHaveLength(205);
    expect(flat.every((row) => row.kind === 'task')).toBe(true);
    expect(groupsOf({ total: 0, workspace_total: 3, groups: [] }, 'flat', names)).toEqual([]);
  });

  it('names each page a range of rows needs once, across group boundaries', () => {
    const rows = rowsOf(groupsOf(counts, 'grouped', names), 'grouped');
    // Rows 45–160: the end of Billing (page 0), Website's slots 0–108 (pages 0 and 1).
    expect(pagesFor(rows, 45, 160).map((page) => [page.group.label, page.offset])).toEqual([['Billing', 0], ['Website', 0], ['Website', 100]]);
    expect(pagesFor(rows, 200, 10_000).map((page) => [page.group.label, page.offset])).toEqual([['Website', 100], ['No project', 0]]);
    expect(pagesFor(rows, 0, 0)).toEqual([]);
  });
});
