// The timeline: a fixed task column at the left and an SVG chart of day columns, bars, the today line,
// project milestones and dependency arrows. Only the rows near the visible part are drawn; past 500 tasks the
// chart says how many it leaves out.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { Project, TaskRelationship } from '../work-items/project-types';
import type { Task } from '../work-items/task-types';
import { STATUS_LABEL } from '../work-items/task-types';
import { shortDate } from '../work-items/work-item-format';
import {
  DAY_PX, dayOf, daysBetween, dependencyPaths, DUE_DOT_COLOR, GANTT_STATUS_COLOR, ganttBar, ganttGroups, ganttRange, ganttRows,
  GANTT_OVERSCAN_PX, GROUP_PX, HEADER_PX, LABEL_PX, MAX_GANTT_TASKS, monthCells, OVERDUE_COLOR, ROW_PX, rowsInView, startOfDay, weekCells,
  type GanttBar,
} from './gantt';
import './gantt-chart.css';

export interface GanttChartProps {
  tasks: Task[];
  projects: Project[];
  relationships: TaskRelationship[];
  memberNames: Map<string, string>;
  groupBy: 'project' | 'assignee' | null;
  today?: Date;
  onOpenTask(taskId: string): void;
  onOpenProject?(projectId: string): void;
  maxHeight?: string;
}

// A month cut to a few days at either end of the range has no room for its label.
const MONTH_LABEL_MIN_PX = 48;

const LEGEND: { label: string; color: string; kind: 'bar' | 'line' | 'diamond' }[] = [
  { label: 'Open', color: GANTT_STATUS_COLOR.pending, kind: 'bar' },
  { label: 'In Progress', color: '#6C8664', kind: 'bar' },
  { label: 'Done', color: '#86efac', kind: 'bar' },
  { label: 'Overdue', color: OVERDUE_COLOR, kind: 'bar' },
  { label: 'Today', color: OVERDUE_COLOR, kind: 'line' },
  { label: 'Milestone', color: OVERDUE_COLOR, kind: 'diamond' },
];

function Diamond({ x, y, color, title }: { x: number; y: number; color: string; title: string }) {
  return (
    <path d={`M ${x} ${y - 6} L ${x + 6} ${y} L ${x} ${y + 6} L ${x - 6} ${y} Z`} fill={color}>
      <title>{title}</title>
    </path>
  );
}

/**
 * The band of rows to draw (below the header). It follows scrolling and resizing, but is drawn again only when
 * the view comes within half the overscan of its edge, and the box is read only where layout is already done
 * (scroll events, resize observations): opening the chart forces no layout and draws once.
 */
function useVisibleBand() {
  const scroller = useRef<HTMLDivElement>(null);
  const [band, setBand] = useState({ top: 0, height: typeof window === 'undefined' ? 800 : window.innerHeight });
  useEffect(() => {
    const element = scroller.current;
    if (!element) return undefined;
    let seenHeight = 0;
    const follow = () =>
      setBand((current) => {
        const top = Math.max(0, element.scrollTop - HEADER_PX);
        const height = seenHeight || current.height;
        const margin = GANTT_OVERSCAN_PX / 2;
        const covered = top >= current.top - margin && top + height <= current.top + current.height + margin;
        return covered ? current : { top, height };
      });
    element.addEventListener('scroll', follow, { passive: true });
    const resize =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(([entry]) => {
            seenHeight = entry?.contentRect.height ?? 0;
            follow();
          });
    resize?.observe(element);
    return () => {
      element.removeEventListener('scroll', follow);
      resize?.disconnect();
    };
  }, []);
  return { scroller, top: band.top - GANTT_OVERSCAN_PX, bottom: band.top + band.height + GANTT_OVERSCAN_PX };
}

export function GanttChart({ tasks, projects, relationships, memberNames, groupBy, today = new Date(), onOpenTask, onOpenProject, maxHeight }: GanttChartProps) {
  const shown = useMemo(() => tasks.slice(0, MAX_GANTT_TASKS), [tasks]);
  const hidden = tasks.length - shown.length;
  const band = useVisibleBand();
  const model = useMemo(() => {
    const range = ganttRange(shown, projects, today);
    const groups = groupBy ? ganttGroups(shown, groupBy, projects, memberNames) : [{ key: 'all', label: '', color: null, project: null, tasks: shown }];
    const { rows, height } = ganttRows(groups, groupBy !== null);
    const placed = new Map<string, { bar: GanttBar; centerY: number }>();
    for (const row of rows) if (row.task) placed.set(row.task.task_id, { bar: ganttBar(row.task, range, today), centerY: row.y + ROW_PX / 2 });
    return { range, rows, height, placed, months: monthCells(range), weeks: weekCells(range), arrows: dependencyPaths(relationships, placed) };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [shown, projects, relationships, memberNames, groupBy, today.toDateString()]);
  const visibleRows = rowsInView(model.rows, band.top, band.bottom);
  const visibleArrows = model.arrows.filter((arrow) => arrow.bottom >= band.top && arrow.top <= band.bottom);

  const width = model.range.days * DAY_PX;
  const todayX = daysBetween(model.range.start, startOfDay(today)) * DAY_PX + DAY_PX / 2;
  const dayX = (value: string) => daysBetween(model.range.start, dayOf(value)) * DAY_PX + DAY_PX / 2;

  return (
    <div className="gantt" style={{ maxHeight }}>
      {hidden > 0 && (
        <p className="gantt__note" role="status">
          Showing the first {MAX_GANTT_TASKS} tasks — {hidden} more {hidden === 1 ? 'task is' : 'tasks are'} not shown. Filter by project or member to see them.
        </p>
      )}
      <div className="gantt__legend" aria-label="Legend">
        {LEGEND.map((entry) => (
          <span key={entry.label} className="gantt__legend-entry">
            <svg width="14" height="14" aria-hidden="true">
              {entry.kind === 'bar' && <rect x="1" y="4" width="12" height="6" rx="2" fill={entry.color} />}
              {entry.kind === 'line' && <line x1="7" y1="0" x2="7" y2="14" stroke={entry.color} strokeWidth="2" />}
              {entry.kind === 'diamond' && <path d="M 7 1 L 13 7 L 7 13 L 1 7 Z" fill={entry.color} />}
            </svg>
            {entry.label}
          </span>
        ))}
      </div>
      <div className="gantt__scroll" ref={band.scroller}>
        <div className="gantt__grid" style={{ gridTemplateColumns: `${LABEL_PX}px ${width}px` }}>
          <div className="gantt__corner" style={{ height: HEADER_PX }} />
          <svg className="gantt__header" width={width} height={HEADER_PX} role="presentation">
            {model.months.map((cell) => (
              <g key={`m${cell.x}`}>
                <line x1={cell.x} y1={0} x2={cell.x} y2={24} className="gantt__rule" />
                {cell.width >= MONTH_LABEL_MIN_PX && <text x={cell.x + 4} y={16} className="gantt__month">{cell.label}</text>}
              </g>
            ))}
            {model.weeks.map((cell) => (
              <g key={`w${cell.x}`}>
                <line x1={cell.x} y1={24} x2={cell.x} y2={HEADER_PX} className="gantt__rule" />
                <text x={cell.x + 4} y={40} className="gantt__week">{cell.label}</text>
              </g>
            ))}
            <circle cx={todayX} cy={HEADER_PX - 4} r={3} fill={OVERDUE_COLOR}>
              <title>Today</title>
            </circle>
          </svg>
          <div className="gantt__labels" style={{ height: model.height }}>
            {visibleRows.map((row) =>
              row.kind === 'group' ? (
                <div key={`g${row.group.key}`} className="gantt__group-label" style={{ top: row.y, height: GROUP_PX }}>
                  <span className="gantt__swatch" style={{ background: row.group.color ?? '#9CA3AF' }} aria-hidden="true" />
                  {row.group.project && onOpenProject ? (
                    <button type="button" className="gantt__link" onClick={() => onOpenProject(row.group.project!.project_id)}>{row.group.label}</button>
                  ) : (
                    <span>{row.group.label}</span>
                  )}
                  <span className="gantt__count">{row.group.tasks.length}</span>
                </div>
              ) : (
                <button
                  key={row.task!.task_id}
                  type="button"
                  className="gantt__task-label"
                  style={{ top: row.y, height: ROW_PX }}
                  onClick={() => onOpenTask(row.task!.task_id)}
                >
                  <span className="gantt__dot" style={{ background: GANTT_STATUS_COLOR[row.task!.status] }} aria-hidden="true" />
                  <span className="gantt__key">{row.task!.human_id}</span>
                  <span className="gantt__title">{row.task!.title}</span>
                </button>
              ),
            )}
          </div>
          <svg className="gantt__chart" width={width} height={model.height} aria-label="Timeline" role="group">
            <defs>
              <marker id="gantt-arrow" viewBox="0 0 8 8" refX="8" refY="4" markerWidth="8" markerHeight="8" orient="auto">
                <path d="M 0 0 L 8 4 L 0 8 Z" fill="#6B7280" />
              </marker>
            </defs>
            {visibleRows.map((row) => {
              if (row.kind === 'group') {
                const project = row.group.project;
                return (
                  <g key={`g${row.group.key}`}>
                    <rect x={0} y={row.y} width={width} height={GROUP_PX} className="gantt__group-band" />
                    {project?.due_date && <Diamond x={dayX(project.due_date)} y={row.y + GROUP_PX / 2} color={OVERDUE_COLOR} title={`Due: ${shortDate(project.due_date)}`} />}
                    {project?.target_date && <Diamond x={dayX(project.target_date)} y={row.y + GROUP_PX / 2} color="#C9A34A" title={`Target: ${shortDate(project.target_date)}`} />}
                  </g>
                );
              }
              const task = row.task!;
              const { bar } = model.placed.get(task.task_id)!;
              const center = row.y + ROW_PX / 2;
              return (
                <g key={task.task_id} className="gantt__row">
                  <line x1={todayX} y1={row.y} x2={todayX} y2={row.y + ROW_PX} stroke={OVERDUE_COLOR} strokeWidth={1} />
                  {/* The row label is the keyboard way to open the task; the bar is its pointer twin. */}
                  <g onClick={() => onOpenTask(task.task_id)} className="gantt__bar">
                    <title>{`${task.human_id} · ${task.title} · ${STATUS_LABEL[task.status]}`}</title>
                    <rect x={bar.x} y={center - 10} width={bar.width} height={20} rx={4} fill={bar.color} opacity={bar.opacity} />
                    <text x={bar.x + 6} y={center + 4} className="gantt__bar-text">
                      {`${task.human_id} ${task.title}`}
                    </text>
                  </g>
                  {bar.dueX !== null && (
                    <circle cx={bar.dueX} cy={center} r={4} fill={bar.overdue ? OVERDUE_COLOR : DUE_DOT_COLOR}>
                      <title>{`Due: ${shortDate(task.due_date!)}`}</title>
                    </circle>
                  )}
                </g>
              );
            })}
            {visibleArrows.map((arrow) => (
              <path key={arrow.id} d={arrow.d} fill="none" stroke="#6B7280" strokeWidth={1.5} markerEnd="url(#gantt-arrow)" />
            ))}
          </svg>
        </div>
      </div>
    </div>
  );
}
