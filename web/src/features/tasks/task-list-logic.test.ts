import { describe, expect, it } from 'vitest';
import { makeTask } from '../work-items/make-task';
import { nextStatus, type TaskStatus } from '../work-items/task-types';
import { bulkDeleteMessage, bulkFieldMessage, planPlateAdd, plateAddMessage } from './bulk-messages';
import {
  chooseSort, DEFAULT_QUERY, filterTasks, groupTasks, readTaskListQuery, writeTaskListQuery,
} from './task-list-query';

describe('status cycle', () => {
  it.each<[TaskStatus, TaskStatus]>([
    ['pending', 'in_progress'],
    ['in_progress', 'done'],
    ['done', 'pending'],
    ['cancelled', 'pending'],
  ])('%s → %s', (from, to) => expect(nextStatus(from)).toBe(to));
});

describe('the address', () => {
  it('reads defaults from an empty query and writes none of them back', () => {
    expect(readTaskListQuery(new URLSearchParams())).toEqual(DEFAULT_QUERY);
    expect(writeTaskListQuery(DEFAULT_QUERY).toString()).toBe('');
  });

  it('keeps the sentinels and reads "open" as pending', () => {
    const query = readTaskListQuery(new URLSearchParams('status=open&project=__none__&assignee=__me__&view=by_assignee&sort=bogus'));
    expect(query).toMatchObject({ status: 'pending', project: '__none__', assignee: '__me__', view: 'by_assignee', sort: 'created_at' });
    expect(writeTaskListQuery(query).toString()).toBe('status=pending&project=__none__&assignee=__me__&view=by_assignee');
  });
});

describe('filtering', () => {
  const tasks = [
    makeTask({ task_id: 'a', status: 'pending', project_id: 'p1', assignee_id: 'me' }),
    makeTask({ task_id: 'b', status: 'in_progress', project_id: null, assignee_id: null }),
    makeTask({ task_id: 'c', status: 'done', project_id: 'p1', assignee_id: 'other', team_id: 't1' }),
    makeTask({ task_id: 'd', status: 'cancelled', project_id: null, assignee_id: 'me' }),
  ];
  it.each([
    [{}, ['a', 'b']],
    [{ status: 'all' }, ['a', 'b', 'c', 'd']],
    [{ status: 'cancelled' }, ['d']],
    [{ status: 'all', project: '__none__' }, ['b', 'd']],
    [{ status: 'all', project: 'p1', team: 't1' }, ['c']],
    [{ status: 'all', assignee: '__me__' }, ['a', 'd']],
    [{ status: 'all', assignee: '__unassigned__' }, ['b']],
    [{ status: 'all', assignee: 'other' }, ['c']],
  ] as const)('%o keeps %o', (overrides, ids) => {
    expect(filterTasks(tasks, { ...DEFAULT_QUERY, ...overrides }, 'me').map((task) => task.task_id)).toEqual(ids);
  });
});

describe('sorting', () => {
  it('flips on the same column; a new column starts descending for creation, ascending otherwise', () => {
    const byTitle = chooseSort({ sort: 'created_at', dir: 'desc' }, 'title');
    expect(byTitle).toEqual({ sort: 'title', dir: 'asc' });
    expect(chooseSort(byTitle, 'title')).toEqual({ sort: 'title', dir: 'desc' });
    expect(chooseSort({ sort: 'title', dir: 'desc' }, 'created_at')).toEqual({ sort: 'created_at', dir: 'desc' });
  });
});

describe('grouping', () => {
  it('orders groups by label with unknown ones named and the empty group last', () => {
    const names = new Map([['p1', 'Billing'], ['p2', 'Website'], ['x', 'Xena']]);
    expect(groupTasks([{ key: null, count: 1 }, { key: 'p2', count: 1 }, { key: 'gone', count: 1 }, { key: 'p1', count: 1 }], 'grouped', names).map((group) => group.label))
      .toEqual(['Billing', 'Unknown', 'Website', 'No project']);
    expect(groupTasks([{ key: 'x', count: 2 }, { key: null, count: 1 }, { key: 'ghost', count: 1 }], 'by_assignee', names).map((group) => [group.label, group.count])).toEqual([
      ['Unknown member', 1], ['Xena', 2], ['Unassigned', 1],
    ]);
  });
});

describe('bulk messages', () => {
  it.each([
    [bulkFieldMessage('Status', 5, 1), 'Status failed for 1 of 5 tasks'],
    [bulkFieldMessage('Due date', 1, 0), 'Due date updated for 1 task'],
    [bulkFieldMessage('Goal', 3, 0), 'Goal updated for 3 tasks'],
    [bulkDeleteMessage(1, 0), 'Deleted 1 task'],
    [bulkDeleteMessage(4, 2), 'Delete failed for 2 of 4 tasks'],
    [plateAddMessage(2, 0), 'Added 2 tasks to today’s plate'],
    [plateAddMessage(1, 1), 'Add to plate failed for 1 of 1 task'],
  ])('%s', (actual, expected) => expect(actual).toBe(expected));
});

describe('adding to the plate', () => {
  it('adds nothing and reports the excess when the new tasks would overflow', () => {
    expect(planPlateAdd(['a', 'b', 'c'], new Set(), 24, 25)).toEqual({
      kind: 'overflow', excess: 2, message: "Would overflow plate by 2 — deselect tasks or remove items from today's plate.",
    });
  });

  it('skips tasks already on the plate', () => {
    expect(planPlateAdd(['a', 'b'], new Set(['a']), 24, 25)).toEqual({ kind: 'add', taskIds: ['b'] });
    expect(planPlateAdd(['a'], new Set(['a']), 3, 25)).toEqual({ kind: 'nothing-new' });
  });
});
