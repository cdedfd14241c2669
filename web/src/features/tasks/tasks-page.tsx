// The task list: every task of the workspace, filtered, sorted and grouped from the address; one-click status
// cycle; inline create; session and plate actions; bulk changes; the detail panel for the selected task.
import { useVirtualizer } from '@tanstack/react-virtual';
import { useMemo, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import { useAuth } from '../../core/auth/auth-provider';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button, IconButton } from '../../core/ui/button';
import { Checkbox } from '../../core/ui/checkbox';
import { EmptyState } from '../../core/ui/empty-state';
import { ListChecks, Play, Plus, Timer } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { Tooltip } from '../../core/ui/tooltip';
import { useActiveSession } from '../sessions/active-session-context';
import { teamLabel } from '../work-items/project-types';
import { EMPTY_CHOICES } from '../work-items/task-choices';
import { nextStatus, STATUS_COLORS, STATUS_LABEL, type Task } from '../work-items/task-types';
import { useReloading } from '../work-items/use-reloading';
import { formatDuration } from '../work-items/work-item-format';
import { fetchMembers, fetchProjects, fetchTasks, fetchTeams, patchTask, readOrEmpty } from '../work-items/work-items-api';
import { usePlateActions } from './use-plate-actions';
import { TaskBulkBar } from './task-bulk-bar';
import { TaskCreateForm } from './task-create-form';
import { TaskEditor } from './task-editor';
import {
  ASSIGNED_TO_ME, chooseSort, filterTasks, groupTasks, NO_PROJECT, readTaskListQuery, sortTasks, UNASSIGNED, writeTaskListQuery,
  type SortKey, type TaskListQuery,
} from './task-list-query';
import '../work-items/work-page.css';
import './tasks.css';

const ALL = '__all__';
const ROW_PX = 48;
const GROUP_PX = 40;

interface GoalOption {
  goal_id: string;
  title: string;
  depth: number;
  status: string;
}

type Row = { kind: 'group'; key: string; label: string; tasks: Task[] } | { kind: 'task'; task: Task };

async function loadPage() {
  const [tasks, goals, projects, teams, members] = await Promise.all([
    fetchTasks(),
    readOrEmpty<GoalOption>('/goals'),
    fetchProjects(false),
    fetchTeams(),
    fetchMembers(),
  ]);
  return { tasks, goals, projects, teams, members };
}

export function TasksPage() {
  const [params, setParams] = useSearchParams();
  const query = readTaskListQuery(params);
  const { actorId } = useAuth();
  const page = useReloading(loadPage, ['task:changed']);
  const [creating, setCreating] = useState(false);
  const [selection, setSelection] = useState<Set<string>>(new Set());
  const { activeSession, startSession } = useActiveSession();
  const plate = usePlateActions();
  const scroller = useRef<HTMLDivElement>(null);

  const setQuery = (changes: Partial<TaskListQuery>, replace = false) => setParams(writeTaskListQuery({ ...query, ...changes }), { replace });

  const data = page.data;
  // The detail panel picks from what the page already holds, so the task list is read once.
  const choices = useMemo(
    () => (data ? { goals: data.goals.filter((goal) => goal.status === 'active'), projects: data.projects, teams: data.teams, tasks: data.tasks } : EMPTY_CHOICES),
    [data],
  );
  const projectNames = useMemo(() => new Map((data?.projects ?? []).map((project) => [project.project_id, project.name])), [data]);
  const memberNames = useMemo(() => new Map((data?.members ?? []).map((member) => [member.actor_id, member.display_name])), [data]);
  const goalTitles = useMemo(() => new Map((data?.goals ?? []).map((goal) => [goal.goal_id, goal.title])), [data]);
  const projectColors = useMemo(() => new Map((data?.projects ?? []).map((project) => [project.project_id, project.color ?? '#6C8664'])), [data]);

  const visible = useMemo(() => {
    if (!data) return [];
    const filtered = filterTasks(data.tasks, query, actorId);
    return sortTasks(filtered, query.sort, query.dir, (id) => (id ? (projectNames.get(id) ?? '') : ''));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [data, params.toString(), actorId, projectNames]);

  const rows: Row[] = useMemo(() => {
    if (query.view === 'flat') return visible.map((task) => ({ kind: 'task', task }));
    const names = query.view === 'grouped' ? projectNames : memberNames;
    return groupTasks(visible, query.view, names).flatMap((group): Row[] => [
      { kind: 'group', key: group.key, label: group.label, tasks: group.tasks },
      ...group.tasks.map((task): Row => ({ kind: 'task', task })),
    ]);
  }, [visible, query.view, projectNames, memberNames]);

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (rows[index]!.kind === 'group' ? GROUP_PX : ROW_PX),
    overscan: 12,
  });

  const replaceTask = (task: Task) => page.setData((current) => ({ ...current, tasks: current.tasks.map((row) => (row.task_id === task.task_id ? task : row)) }));

  const cycleStatus = async (task: Task) => {
    const status = nextStatus(task.status);
    replaceTask({ ...task, status });
    try {
      replaceTask(await patchTask(task.task_id, { status }));
      if (status === 'done' || task.status === 'done') publish({ kind: 'plate:changed' });
    } catch {
      replaceTask(task);
    }
  };

  const openTask = (taskId: string | null) => setQuery({ selected: taskId }, query.selected !== null && taskId !== null);
  const toggle = (taskIds: string[], on: boolean) =>
    setSelection((current) => {
      const next = new Set(current);
      taskIds.forEach((id) => (on ? next.add(id) : next.delete(id)));
      return next;
    });

  const selectedTask = data?.tasks.find((task) => task.task_id === query.selected || task.human_id === query.selected) ?? null;
  const allVisibleSelected = visible.length > 0 && visible.every((task) => selection.has(task.task_id));
  const someVisibleSelected = visible.some((task) => selection.has(task.task_id));
  const showProjectColumn = query.project !== null && query.project !== NO_PROJECT;

  const teams = data?.teams ?? [];
  const header = (
    <header className="work-page__header">
      <div>
        <h1 id="tasks-title" className="work-page__title">Tasks</h1>
        <p className="work-page__subtitle">Everything committed, across projects and people.</p>
      </div>
      <Button tone="primary" icon={Plus} onClick={() => setCreating(true)}>
        New task
      </Button>
    </header>
  );

  const filters = (
    <div className="tasks-filters">
      <ToggleGroup
        label="Status"
        size="sm"
        value={query.status}
        onValueChange={(value) => value && setQuery({ status: value as TaskListQuery['status'] })}
        options={[
          { value: 'active', label: 'Active' },
          { value: 'pending', label: 'Open' },
          { value: 'in_progress', label: 'In Progress' },
          { value: 'done', label: 'Done' },
          { value: 'cancelled', label: 'Cancelled' },
          { value: 'all', label: 'All' },
        ]}
      />
      {teams.length > 1 && (
        <Select
          label="Team"
          size="sm"
          value={query.team ?? ALL}
          onValueChange={(value) => setQuery({ team: value === ALL ? null : value })}
          options={[{ value: ALL, label: 'All teams' }, ...teams.map((team) => ({ value: team.team_id, label: teamLabel(team) }))]}
        />
      )}
      <Select
        label="Project"
        size="sm"
        value={query.project ?? ALL}
        onValueChange={(value) => setQuery({ project: value === ALL ? null : value })}
        options={[
          { value: ALL, label: 'All projects' },
          { value: NO_PROJECT, label: 'No project' },
          ...(data?.projects ?? []).map((project) => ({ value: project.project_id, label: project.name })),
        ]}
      />
      <Select
        label="Assignee"
        size="sm"
        value={query.assignee ?? ALL}
        onValueChange={(value) => setQuery({ assignee: value === ALL ? null : value })}
        options={[
          { value: ALL, label: 'Anyone' },
          { value: ASSIGNED_TO_ME, label: 'Assigned to me' },
          { value: UNASSIGNED, label: 'Unassigned' },
          ...(data?.members ?? []).map((member) => ({ value: member.actor_id, label: member.display_name })),
        ]}
      />
      <Select
        label="Sort"
        size="sm"
        value={query.sort}
        onValueChange={(value) => setQuery(chooseSort(query, value as SortKey))}
        options={[
          { value: 'created_at', label: 'Created' },
          { value: 'title', label: 'Title' },
          { value: 'project', label: 'Project' },
        ]}
      />
      <Button size="sm" tone="ghost" onClick={() => setQuery({ dir: query.dir === 'asc' ? 'desc' : 'asc' })} aria-label={`Sort direction: ${query.dir === 'asc' ? 'ascending' : 'descending'}`}>
        {query.dir === 'asc' ? '↑ Asc' : '↓ Desc'}
      </Button>
      <ToggleGroup
        label="View"
        size="sm"
        value={query.view}
        onValueChange={(value) => value && setQuery({ view: value as TaskListQuery['view'] })}
        options={[
          { value: 'flat', label: 'List' },
          { value: 'grouped', label: 'By project' },
          { value: 'by_assignee', label: 'By assignee' },
        ]}
      />
    </div>
  );

  const taskRow = (task: Task) => {
    const colors = STATUS_COLORS[task.status];
    const next = STATUS_LABEL[nextStatus(task.status)];
    const running = activeSession?.task_id === task.task_id;
    const onPlate = plate.today?.taskIds.has(task.task_id) ?? false;
    return (
      <div className="task-row" role="row" aria-selected={query.selected === task.task_id}>
        <div role="gridcell" className="task-row__select">
          <Checkbox checked={selection.has(task.task_id)} onCheckedChange={(on) => toggle([task.task_id], on)} label={<span className="visually-hidden">Select {task.title}</span>} />
        </div>
        <div role="gridcell">
          <Tooltip content={`Click to change to ${next}`}>
            <button type="button" className="task-row__status" style={{ color: colors.text, background: colors.background }} onClick={() => void cycleStatus(task)} aria-label={`${STATUS_LABEL[task.status]} — click to change to ${next}`}>
              {STATUS_LABEL[task.status]}
            </button>
          </Tooltip>
        </div>
        <div role="gridcell" className="task-row__main">
          <button type="button" className="task-row__title" onClick={() => openTask(task.task_id)}>
            <span className="task-row__key">{task.human_id}</span> {task.title}
          </button>
          <span className="task-row__meta">
            {task.project_id && (
              <span className="task-row__project">
                <span className="task-row__swatch" style={{ background: projectColors.get(task.project_id) ?? '#9CA3AF' }} aria-hidden="true" />
                {projectNames.get(task.project_id) ?? 'Unknown'}
              </span>
            )}
            {task.goal_id && <span className="task-row__goal">{goalTitles.get(task.goal_id) ?? ''}</span>}
          </span>
        </div>
        {showProjectColumn && <div role="gridcell" className="task-row__time">{projectNames.get(task.project_id ?? '') ?? ''}</div>}
        <div role="gridcell" className="task-row__time">
          {task.time_logged_min > 0 ? formatDuration(task.time_logged_min) : task.estimated_duration_min ? formatDuration(task.estimated_duration_min) : ''}
        </div>
        <div role="gridcell" className="task-row__actions">
          <IconButton
            size="sm"
            tone="ghost"
            icon={Play}
            label={running ? 'Session already active for this task' : 'Start session'}
            disabled={running}
            onClick={() => void startSession({ kind: 'task', task: { task_id: task.task_id, title: task.title, goal_id: task.goal_id, project_id: task.project_id } }).catch(() => undefined)}
          />
          <IconButton size="sm" tone="ghost" icon={Timer} label="Start focus session" onClick={() => void plate.focusOn(task)} />
          <IconButton
            size="sm"
            tone="ghost"
            icon={ListChecks}
            label={onPlate ? 'Already on today’s plate' : 'Add to today’s plate'}
            disabled={onPlate}
            onClick={() => void plate.addOne(task)}
          />
        </div>
      </div>
    );
  };

  let body;
  if (!data && page.isLoading) {
    body = (
      <LoadingRegion label="Loading tasks">
        <Skeleton lines={8} />
      </LoadingRegion>
    );
  } else if (!data) {
    body = (
      <EmptyState title="Couldn't load your tasks" action={<Button onClick={() => void page.reload()}>Try again</Button>}>
        The server didn't answer.
      </EmptyState>
    );
  } else if (data.tasks.length === 0) {
    body = (
      <EmptyState title="No tasks yet." action={!creating && <Button tone="primary" onClick={() => setCreating(true)}>Create your first task</Button>} />
    );
  } else if (visible.length === 0) {
    body = <EmptyState title="No tasks match these filters." />;
  } else {
    body = (
      <div className="task-list" role="grid" aria-label="Tasks" aria-rowcount={rows.length}>
        <div className="task-row task-row--head" role="row">
          <div role="columnheader" className="task-row__select">
            <Checkbox
              checked={allVisibleSelected ? true : someVisibleSelected ? 'indeterminate' : false}
              onCheckedChange={(on) => toggle(visible.map((task) => task.task_id), on && !allVisibleSelected ? true : false)}
              label={<span className="visually-hidden">Select all visible tasks</span>}
            />
          </div>
          <div role="columnheader">Status</div>
          <div role="columnheader">
            <button type="button" className="task-row__sort" onClick={() => setQuery(chooseSort(query, 'title'))}>
              Title {query.sort === 'title' ? (query.dir === 'asc' ? '↑' : '↓') : ''}
            </button>
          </div>
          {showProjectColumn && (
            <div role="columnheader">
              <button type="button" className="task-row__sort" onClick={() => setQuery(chooseSort(query, 'project'))}>
                Project {query.sort === 'project' ? (query.dir === 'asc' ? '↑' : '↓') : ''}
              </button>
            </div>
          )}
          <div role="columnheader">
            <button type="button" className="task-row__sort" onClick={() => setQuery(chooseSort(query, 'created_at'))}>
              Time {query.sort === 'created_at' ? (query.dir === 'asc' ? '↑' : '↓') : ''}
            </button>
          </div>
          <div role="columnheader" className="visually-hidden">Actions</div>
        </div>
        <div ref={scroller} className="task-list__scroll">
          <div style={{ height: virtualizer.getTotalSize(), position: 'relative' }}>
            {virtualizer.getVirtualItems().map((item) => {
              const row = rows[item.index]!;
              return (
                <div key={item.key} className="task-list__item" style={{ transform: `translateY(${item.start}px)`, height: item.size }}>
                  {row.kind === 'group' ? (
                    <div className="task-group" role="row">
                      <div role="gridcell" className="task-group__cell">
                        <span className="task-group__label">{row.label}</span>
                        <span className="task-group__count">{row.tasks.length}</span>
                        <Button size="sm" tone="ghost" onClick={() => toggle(row.tasks.map((task) => task.task_id), true)}>
                          Select all in group
                        </Button>
                      </div>
                    </div>
                  ) : (
                    taskRow(row.task)
                  )}
                </div>
              );
            })}
          </div>
        </div>
      </div>
    );
  }

  return (
    <section className="work-page" aria-labelledby="tasks-title">
      {header}
      {filters}
      {creating && (
        <TaskCreateForm
          goals={data?.goals ?? []}
          projects={data?.projects ?? []}
          teams={teams}
          onClose={() => setCreating(false)}
          onCreated={() => {
            setCreating(false);
            void page.reload();
          }}
        />
      )}
      {body}
      {selection.size > 0 && data && (
        <TaskBulkBar
          selected={data.tasks.filter((task) => selection.has(task.task_id))}
          goals={data.goals}
          projects={data.projects}
          members={data.members}
          today={plate.today}
          onClear={() => setSelection(new Set())}
          onDone={(clear) => {
            if (clear) setSelection(new Set());
            publish({ kind: 'task:changed' });
            void plate.refresh();
          }}
        />
      )}
      {plate.prompt}
      <Sheet open={selectedTask !== null} onOpenChange={(open) => !open && openTask(null)} title="Task detail" description="View and edit task">
        {selectedTask && <TaskEditor task={selectedTask} choices={choices} onSaved={replaceTask} />}
      </Sheet>
    </section>
  );
}

