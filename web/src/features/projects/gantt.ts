// The timeline's geometry: its day range, header cells, task bars, rows and dependency arrows. Days are
// calendar days at local midnight; day counts round the millisecond difference, so a DST change is no day.
import type { Project, TaskRelationship } from '../work-items/project-types';
import type { Task, TaskStatus } from '../work-items/task-types';
import { localMidnight } from '../work-items/work-item-format';

export const DAY_PX = 22;
export const ROW_PX = 36;
export const GROUP_PX = 38;
export const HEADER_PX = 48;
export const LABEL_PX = 240;
export const MAX_GANTT_TASKS = 500;
const DAY_MS = 86_400_000;

export const GANTT_STATUS_COLOR: Record<TaskStatus, string> = {
  pending: '#fbbf24',
  in_progress: '#6C8664',
  done: '#86efac',
  cancelled: '#d1d5db',
};
export const OVERDUE_COLOR = '#C96E4B';
export const FINISHED_BAR_COLOR = '#a3e6b8';
export const DUE_DOT_COLOR = '#243B53';

export const startOfDay = (at: Date) => new Date(at.getFullYear(), at.getMonth(), at.getDate());
export const addDays = (day: Date, n: number) => new Date(day.getFullYear(), day.getMonth(), day.getDate() + n);
export const daysBetween = (from: Date, to: Date) => Math.round((to.getTime() - from.getTime()) / DAY_MS);

/** A stored date (a YYYY-MM-DD day or a timestamp) as its local day. */
export function dayOf(value: string): Date {
  return /^\d{4}-\d{2}-\d{2}$/.test(value) ? localMidnight(value) : startOfDay(new Date(value));
}

export interface GanttRange {
  start: Date;
  end: Date;
  days: number;
}

/** From 14 days before the earliest date, back to its Monday, to 21 days after the latest. */
export function ganttRange(tasks: Task[], projects: Project[], today: Date): GanttRange {
  const days = [startOfDay(today)];
  for (const task of tasks) for (const value of [task.created_at, task.due_date, task.target_date]) if (value) days.push(dayOf(value));
  for (const project of projects) for (const value of [project.due_date, project.target_date]) if (value) days.push(dayOf(value));
  const earliest = days.reduce((a, b) => (b < a ? b : a));
  const latest = days.reduce((a, b) => (b > a ? b : a));
  const beforeStart = addDays(earliest, -14);
  const start = addDays(beforeStart, -((beforeStart.getDay() + 6) % 7));
  const end = addDays(latest, 21);
  return { start, end, days: daysBetween(start, end) };
}

/** The ISO week number of the week holding this day: that of its Thursday. */
export function isoWeek(day: Date): number {
  const thursday = addDays(day, 3 - ((day.getDay() + 6) % 7));
  const firstOfYear = new Date(thursday.getFullYear(), 0, 1);
  return Math.floor(daysBetween(firstOfYear, thursday) / 7) + 1;
}

export interface HeaderCell {
  label: string;
  x: number;
  width: number;
}

export function monthCells(range: GanttRange): HeaderCell[] {
  const cells: HeaderCell[] = [];
  let cursor = range.start;
  while (cursor < range.end) {
    const next = new Date(cursor.getFullYear(), cursor.getMonth() + 1, 1);
    const stop = next < range.end ? next : range.end;
    cells.push({
      label: cursor.toLocaleDateString('en-US', { month: 'short', year: '2-digit' }),
      x: daysBetween(range.start, cursor) * DAY_PX,
      width: daysBetween(cursor, stop) * DAY_PX,
    });
    cursor = stop;
  }
  return cells;
}

export function weekCells(range: GanttRange): HeaderCell[] {
  const cells: HeaderCell[] = [];
  for (let monday = range.start; monday < range.end; monday = addDays(monday, 7)) {
    const stop = addDays(monday, 7) < range.end ? addDays(monday, 7) : range.end;
    cells.push({ label: `W${isoWeek(monday)}`, x: daysBetween(range.start, monday) * DAY_PX, width: daysBetween(monday, stop) * DAY_PX });
  }
  return cells;
}

export interface GanttBar {
  x: number;
  width: number;
  color: string;
  opacity: number;
  overdue: boolean;
  /** The due dot's centre, when the due day lies inside the range. */
  dueX: number | null;
}

export const isOverdue = (task: Task, today: Date) =>
  task.due_date !== null && dayOf(task.due_date) < startOfDay(today) && task.status !== 'done' && task.status !== 'cancelled';

/** From the creation day to the due day, else the target day, else six days on; clamped, at least a day wide. */
export function ganttBar(task: Task, range: GanttRange, today: Date): GanttBar {
  const from = dayOf(task.created_at);
  const to = task.due_date ? dayOf(task.due_date) : task.target_date ? dayOf(task.target_date) : addDays(from, 6);
  const first = Math.min(Math.max(daysBetween(range.start, from), 0), range.days - 1);
  const last = Math.min(Math.max(daysBetween(range.start, to), first), range.days - 1);
  const overdue = isOverdue(task, today);
  const finished = task.status === 'done' || task.status === 'cancelled';
  const dueIndex = task.due_date ? daysBetween(range.start, dayOf(task.due_date)) : null;
  return {
    x: first * DAY_PX,
    width: (last - first + 1) * DAY_PX,
    color: overdue ? OVERDUE_COLOR : finished ? FINISHED_BAR_COLOR : GANTT_STATUS_COLOR[task.status],
    opacity: finished ? 0.45 : 0.82,
    overdue,
    dueX: dueIndex !== null && dueIndex >= 0 && dueIndex < range.days ? (last + 1) * DAY_PX : null,
  };
}

export interface GanttGroup {
  key: string;
  label: string;
  color: string | null;
  project: Project | null;
  tasks: Task[];
}

/** Groups in the order first met, with the group of tasks without a project (or assignee) last. */
export function ganttGroups(tasks: Task[], by: 'project' | 'assignee', projects: Project[], memberNames: Map<string, string>): GanttGroup[] {
  const projectsById = new Map(projects.map((project) => [project.project_id, project]));
  const groups = new Map<string, GanttGroup>();
  for (const task of tasks) {
    const id = by === 'project' ? task.project_id : task.assignee_id;
    const key = id ?? '';
    let group = groups.get(key);
    if (!group) {
      const project = by === 'project' && id ? (projectsById.get(id) ?? null) : null;
      const label =
        by === 'project'
          ? id === null ? 'No Project' : (project?.name ?? 'Unknown Project')
          : id === null ? 'Unassigned' : (memberNames.get(id) ?? 'Unknown');
      group = { key, label, color: project?.color ?? null, project, tasks: [] };
      groups.set(key, group);
    }
    group.tasks.push(task);
  }
  const empty = groups.get('');
  return [...[...groups.values()].filter((group) => group.key !== ''), ...(empty ? [empty] : [])];
}

export interface GanttRow {
  kind: 'group' | 'task';
  y: number;
  group: GanttGroup;
  task?: Task;
}

/** Rows top to bottom below the header band: each group's header, then its tasks. */
export function ganttRows(groups: GanttGroup[], withHeaders: boolean): { rows: GanttRow[]; height: number } {
  const rows: GanttRow[] = [];
  let y = 0;
  for (const group of groups) {
    if (withHeaders) {
      rows.push({ kind: 'group', y, group });
      y += GROUP_PX;
    }
    for (const task of group.tasks) {
      rows.push({ kind: 'task', y, group, task });
      y += ROW_PX;
    }
  }
  return { rows, height: y };
}

/**
 * The arrow path of each hard dependency with both tasks on the chart, from the task that comes first
 * ("blocks": the source; "depends_on": the target) to the other: right from the first bar's end, across at
 * max(end + 8, next start − 8), down to the second row, and into the second bar's start.
 */
export function dependencyPaths(
  relationships: TaskRelationship[],
  placed: Map<string, { bar: GanttBar; centerY: number }>,
): { id: string; d: string; top: number; bottom: number }[] {
  const paths: { id: string; d: string; top: number; bottom: number }[] = [];
  for (const relationship of relationships) {
    if (relationship.relationship_type !== 'blocks' && relationship.relationship_type !== 'depends_on') continue;
    const [firstId, secondId] =
      relationship.relationship_type === 'blocks'
        ? [relationship.source_task_id, relationship.target_task_id]
        : [relationship.target_task_id, relationship.source_task_id];
    const first = placed.get(firstId);
    const second = placed.get(secondId);
    if (!first || !second) continue;
    const fromX = first.bar.x + first.bar.width;
    const toX = second.bar.x;
    const turnX = Math.max(fromX + 8, toX - 8);
    paths.push({
      id: relationship.task_relationship_id,
      d: `M ${fromX} ${first.centerY} H ${turnX} V ${second.centerY} H ${toX}`,
      top: Math.min(first.centerY, second.centerY),
      bottom: Math.max(first.centerY, second.centerY),
    });
  }
  return paths;
}

/** Extra height drawn above and below the visible rows, so a scroll shows drawn rows before the next render. */
export const GANTT_OVERSCAN_PX = 400;

/** The rows (sorted by y) that overlap the band from `top` to `bottom`; each row is `ROW_PX` or `GROUP_PX` high. */
export function rowsInView(rows: GanttRow[], top: number, bottom: number): GanttRow[] {
  let low = 0;
  let high = rows.length;
  // The first row whose bottom edge lies below `top`.
  while (low < high) {
    const middle = (low + high) >> 1;
    const row = rows[middle]!;
    if (row.y + (row.kind === 'group' ? GROUP_PX : ROW_PX) <= top) low = middle + 1;
    else high = middle;
  }
  const shown: GanttRow[] = [];
  for (let index = low; index < rows.length && rows[index]!.y < bottom; index += 1) shown.push(rows[index]!);
  return shown;
}
