import { describe, expect, it } from 'vitest';
import { makeTask } from '../work-items/make-task';
import { filterBoardTasks, hiddenTasksMessage } from './project-view-filters';

describe('board and timeline filters', () => {
  const tasks = [
    makeTask({ task_id: 'mine', assignee_id: 'me', project_id: 'p1' }),
    makeTask({ task_id: 'theirs', assignee_id: 'x', project_id: 'p1' }),
    makeTask({ task_id: 'nobody', assignee_id: null, project_id: null }),
  ];
  it.each([
    [{ project: null, assignee: 'me' }, ['mine']],
    [{ project: null, assignee: 'all' }, ['mine', 'theirs', 'nobody']],
    [{ project: 'p1', assignee: 'x' }, ['theirs']],
    [{ project: 'p2', assignee: 'all' }, []],
  ])('%o shows %o', (filter, ids) => expect(filterBoardTasks(tasks, filter, 'me').map((task) => task.task_id)).toEqual(ids));

  it('says how many tasks the filters hide', () => {
    expect(hiddenTasksMessage(1, true)).toBe('No tasks match the current filters — 1 task is hidden (showing only tasks assigned to you).');
    expect(hiddenTasksMessage(3, false)).toBe('No tasks match the current filters — 3 tasks are hidden.');
  });
});
