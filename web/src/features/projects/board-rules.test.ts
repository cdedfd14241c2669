import { describe, expect, it } from 'vitest';
import type { TaskStatus } from '../work-items/task-types';
import { cardDropId, columnDropId, dropStatus, targetColumnLabel } from './board-rules';

const statuses: Record<string, TaskStatus> = { done1: 'done', open1: 'pending' };
const statusOf = (id: string) => statuses[id];

describe('board drops', () => {
  it.each([
    ['a column gives its status', columnDropId('all', 'in_progress'), 'pending', 'in_progress'],
    ['a card of the Done column marks the task done', cardDropId('done1'), 'in_progress', 'done'],
    ['the same column changes nothing', columnDropId('all', 'pending'), 'pending', null],
    ['a card of the same status changes nothing', cardDropId('open1'), 'pending', null],
    ['an unknown card changes nothing', cardDropId('ghost'), 'pending', null],
    ['nothing under the pointer changes nothing', 'elsewhere', 'pending', null],
  ] as const)('%s', (_name, overId, current, expected) => expect(dropStatus(overId, current, statusOf)).toBe(expected));
});

describe('drop targets spoken', () => {
  it.each([
    [columnDropId('p1', 'done'), 'Done'],
    [cardDropId('open1'), 'Open'],
    [cardDropId('ghost'), null],
    ['elsewhere', null],
  ])('%s is read as %s', (overId, label) => expect(targetColumnLabel(overId, statusOf)).toBe(label));
});
