import { describe, expect, it } from 'vitest';
import type { PlateItem } from '../plate/plate-api';
import { buildPicks, pickDetail, type TaskCandidate } from './quick-picks';

const plate = (id: string, title: string, extra: Partial<PlateItem> = {}): PlateItem => ({
  plate_item_id: id,
  title,
  status: 'active',
  ...extra,
});
const task = (id: string, title: string): TaskCandidate => ({ task_id: id, title });

const PLATE = [
  plate('p1', 'Review budget', { linked_task_id: 't1', goal_title: 'Save money', project_name: 'Finance' }),
  plate('p2', 'Write blog post', { project_name: 'Marketing' }),
  plate('p3', 'Plan offsite'),
  plate('p4', 'Inbox zero'),
  plate('p5', 'Budget follow-up'),
];
const TASKS = [task('t1', 'Budget spreadsheet'), task('t2', 'Fix login'), task('t3', 'Budget alerts'), task('t4', 'A'), task('t5', 'B'), task('t6', 'C')];

const titles = (...args: Parameters<typeof buildPicks>) => buildPicks(...args).map((p) => `${p.kind}:${p.title}`);

describe('quick picks', () => {
  it.each<[string, Parameters<typeof buildPicks>, string[]]>([
    ['stop mode offers nothing', ['stop-session', 'budget', PLATE, TASKS], []],
    [
      'add mode offers the note and unlinked tasks only',
      ['add-plate', ' Budget ', PLATE, TASKS],
      ['note:Budget', 'task:Budget alerts'],
    ],
    [
      'start mode matches the plate and tasks ignoring case',
      ['start-session', 'BUDGET', PLATE, TASKS],
      ['note:BUDGET', 'plate:Review budget', 'plate:Budget follow-up', 'task:Budget alerts'],
    ],
    [
      'an empty field in start mode lists up to four of each',
      ['start-session', '  ', PLATE, TASKS],
      ['plate:Review budget', 'plate:Write blog post', 'plate:Plan offsite', 'plate:Inbox zero', 'task:Fix login', 'task:Budget alerts', 'task:A', 'task:B'],
    ],
    ['an empty field in add mode lists tasks only', ['add-plate', '', PLATE, TASKS.slice(0, 2)], ['task:Fix login']],
  ])('%s', (_, args, expected) => {
    expect(titles(...args)).toEqual(expected);
  });

  it('describes rows by goal, then project, then the plate', () => {
    const [first, second, third, , , taskPick] = buildPicks('start-session', '', PLATE, TASKS);
    expect([first, second, third, taskPick].map(pickDetail)).toEqual(['Save money', 'Marketing', 'On your plate', 'Task']);
    expect(pickDetail(buildPicks('add-plate', 'x', [], [])[0])).toBeNull();
  });
});
