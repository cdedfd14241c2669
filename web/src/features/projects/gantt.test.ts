import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeTask } from '../work-items/make-task';
import type { Project } from '../work-items/project-types';
import {
  addDays, DAY_PX, daysBetween, dependencyPaths, ganttBar, ganttGroups, ganttRange, ganttRows, isoWeek, monthCells, rowsInView, weekCells,
} from './gantt';

// A time zone with a DST change inside the charted weeks (Europe moves its clocks on 29 March 2026).
const savedTz = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Europe/Berlin';
});
afterAll(() => {
  process.env.TZ = savedTz;
});

const day = (text: string) => new Date(`${text}T00:00:00`);
const today = () => day('2026-03-25');

describe('range', () => {
  it('runs in a zone that changes its clocks inside the charted weeks', () => {
    expect(new Date(2026, 2, 28).getTimezoneOffset() - new Date(2026, 2, 30).getTimezoneOffset()).toBe(60);
  });

  it('starts 14 days before the earliest date on its Monday and ends 21 days after the latest', () => {
    const tasks = [makeTask({ created_at: '2026-03-20T10:00:00', due_date: '2026-04-10T21:59:59.000Z' })];
    const projects = [{ project_id: 'p', due_date: null, target_date: '2026-04-20' } as Project];
    const range = ganttRange(tasks, projects, today());
    // 20 March − 14 days = 6 March (a Friday) → Monday 2 March.
    expect(range.start).toEqual(day('2026-03-02'));
    expect(range.end).toEqual(day('2026-05-11'));
    // 70 calendar days across the DST change, counted by rounding.
    expect(range.days).toBe(70);
  });
});

describe('header', () => {
  it('labels months in US English with two-digit years and weeks by the ISO week of their Thursday', () => {
    const range = { start: day('2025-12-29'), end: day('2026-01-12'), days: 14 };
    expect(monthCells(range)).toEqual([
      { label: 'Dec 25', x: 0, width: 3 * DAY_PX },
      { label: 'Jan 26', x: 3 * DAY_PX, width: 11 * DAY_PX },
    ]);
    expect(weekCells(range).map((cell) => cell.label)).toEqual(['W1', 'W2']);
    expect(isoWeek(day('2027-01-01'))).toBe(53);
  });

  it('keeps whole-day widths across a DST change', () => {
    const range = { start: day('2026-03-23'), end: day('2026-04-06'), days: 14 };
    expect(weekCells(range)).toEqual([
      { label: 'W13', x: 0, width: 7 * DAY_PX },
      { label: 'W14', x: 7 * DAY_PX, width: 7 * DAY_PX },
    ]);
    expect(daysBetween(day('2026-03-28'), addDays(day('2026-03-28'), 2))).toBe(2);
  });
});

describe('bars', () => {
  const range = { start: day('2026-03-02'), end: day('2026-05-11'), days: 70 };

  it('spans seven days for a task created on a Wednesday without dates, across the DST change', () => {
    const bar = ganttBar(makeTask({ created_at: '2026-03-25T15:00:00' }), range, today());
    expect(bar).toMatchObject({ x: 23 * DAY_PX, width: 7 * DAY_PX, color: '#fbbf24', opacity: 0.82, dueX: null });
  });

  it('draws an open task due yesterday as overdue with its dot, and faded once done', () => {
    const overdue = makeTask({ created_at: '2026-03-10T09:00:00', due_date: new Date(2026, 2, 24, 23, 59, 59).toISOString() });
    expect(ganttBar(overdue, range, today())).toMatchObject({ x: 8 * DAY_PX, width: 15 * DAY_PX, color: '#C96E4B', overdue: true, dueX: 23 * DAY_PX });
    expect(ganttBar({ ...overdue, status: 'done' }, range, today())).toMatchObject({ color: '#a3e6b8', opacity: 0.45, overdue: false });
  });

  it('falls back to the target day and clamps to the range, at least one day wide', () => {
    expect(ganttBar(makeTask({ created_at: '2026-03-10T09:00:00', target_date: '2026-03-12' }), range, today()).width).toBe(3 * DAY_PX);
    expect(ganttBar(makeTask({ created_at: '2026-03-10T09:00:00', due_date: '2026-03-01T12:00:00' }), range, today())).toMatchObject({ width: DAY_PX, dueX: null });
  });
});

describe('groups', () => {
  it('keeps first-met order with unknown names and the empty group last', () => {
    const tasks = [makeTask({ project_id: null }), makeTask({ project_id: 'gone' }), makeTask({ project_id: 'p1' })];
    const groups = ganttGroups(tasks, 'project', [{ project_id: 'p1', name: 'Site', color: '#243B53' } as Project], new Map());
    expect(groups.map((group) => group.label)).toEqual(['Unknown Project', 'Site', 'No Project']);
    expect(ganttGroups([makeTask({ assignee_id: null }), makeTask({ assignee_id: 'x' })], 'assignee', [], new Map()).map((g) => g.label)).toEqual(['Unknown', 'Unassigned']);
  });
});

describe('dependency arrows', () => {
  const bar = (x: number, width: number) => ({ x, width, color: '', opacity: 1, overdue: false, dueX: null });
  const placed = new Map([
    ['a', { bar: bar(0, 110), centerY: 18 }],
    ['b', { bar: bar(66, 44), centerY: 54 }],
    ['c', { bar: bar(220, 44), centerY: 90 }],
  ]);

  it('routes from the blocking task to the blocked one, turning 8 px before the second bar', () => {
    expect(dependencyPaths([{ task_relationship_id: 'r', relationship_type: 'blocks', source_task_id: 'a', target_task_id: 'c' }], placed)).toEqual([
      { id: 'r', d: 'M 110 18 H 212 V 90 H 220', top: 18, bottom: 90 },
    ]);
  });

  it('draws depends_on from the task depended on, 8 px beyond its end when the bars overlap', () => {
    // "b depends on a": a comes first; a ends at 110, after b starts at 66.
    expect(dependencyPaths([{ task_relationship_id: 'r', relationship_type: 'depends_on', source_task_id: 'b', target_task_id: 'a' }], placed)).toEqual([
      { id: 'r', d: 'M 110 18 H 118 V 54 H 66', top: 18, bottom: 54 },
    ]);
  });

  it('skips soft kinds and tasks off the chart', () => {
    expect(dependencyPaths([
      { task_relationship_id: 'r1', relationship_type: 'related_to', source_task_id: 'a', target_task_id: 'b' },
      { task_relationship_id: 'r2', relationship_type: 'blocks', source_task_id: 'a', target_task_id: 'missing' },
    ], placed)).toEqual([]);
  });
});

describe('drawing only what is in view', () => {
  const group = { key: 'p', label: 'P', color: null, project: null, tasks: [] };
  // A header at 0–38, tasks at 38–74, 74–110, …, 1,082–1,118 (30 tasks).
  const { rows } = ganttRows([{ ...group, tasks: Array.from({ length: 30 }, (_, n) => makeTask({ task_id: `t${n}` })) }], true);

  it('keeps the rows that overlap the band, a row cut by an edge included', () => {
    expect(rowsInView(rows, 0, 38).map((row) => row.task?.task_id ?? 'header')).toEqual(['header']);
    expect(rowsInView(rows, 73, 111).map((row) => row.task?.task_id)).toEqual(['t0', 't1', 't2']);
    expect(rowsInView(rows, 1_100, 5_000).map((row) => row.task?.task_id)).toEqual(['t29']);
    expect(rowsInView(rows, -400, 2_000)).toHaveLength(31);
    expect(rowsInView(rows, 1_118, 2_000)).toEqual([]);
  });
});
