// The task list: every task of the workspace, filtered, sorted and grouped from the address by the server and
// read a page at a time as the rows scroll into view; one-click status cycle; inline create; session and plate
// actions; bulk changes; the detail panel for the selected task.
import { useVirtualizer } from '@tanstack/react-virtual';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useSearchParamsAhead } from '../../core/routing/use-search-params-ahead';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button } from '../../core/ui/button';
import { Checkbox } from '../../core/ui/checkbox';
import { classNames } from '../../core/ui/class-names';
import { EmptyState } from '../../core/ui/empty-state';
import { Plus } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { useActiveSession } from '../sessions/active-session-context';
import { useTaskChoices } from '../work-items/task-choices';
import { nextStatus, type Task } from '../work-items/task-types';
import { useReloading } from '../work-items/use-reloading';
import { fetchMembers, fetchProjects, fetchTask, fetchTeams, patchTask, readOrEmpty } from '../work-items/work-items-api';
import { usePlateActions } from './use-plate-actions';
import { TaskBulkBar } from './task-bulk-bar';
import { TaskCreateForm } from './task-create-form';
import { TaskEditor } from './task-editor';
import { TaskRow, type TaskRowActions } from './task-row';
import { tasksPath, WHOLE_LIST } from './task-list-paging';
import { TaskListFilters } from './task-list-filters';
import { chooseSort, filterTasks, NO_PROJECT, readTaskListQuery, writeTaskListQuery, type TaskGroup, type TaskListQuery } from './task-list-query';
import { useTaskPages } from './use-task-pages';
import '../work-items/work-page.css';
import './tasks.css';

const ROW_PX = 48;
const GROUP_PX = 40;
/** Rows drawn beyond either edge of the view: enough for a wheel turn, few enough to redraw quickly. */
const OVERSCAN_ROWS = 4;

interface GoalOption {
  goal_id: string;
  title: string;
  depth: number;
  status: string;
}

async function loadChoices() {
  const [goals, projects, teams, members] = await Promise.all([readOrEmpty<GoalOption>('/goals'), fetchProjects(false), fetchTeams(), fetchMembers()]);
  return { goals, projects, teams, members };
}

/** The choices before they arrive: the same empty lists on every render. */
const NONE: Awaited<ReturnType<typeof loadChoices>> = { goals: [], projects: [], teams: [], members: [] };

/** The task editor in the detail panel, with the choices it offers (loaded while the panel is open). */
function TaskDetail({ task, onSaved }: { task: Task; onSaved(task: Task): void }) {
  const choices = useTaskChoices();
  return <TaskEditor task={task} choices={choices} onSaved={onSaved} />;
}

export function TasksPage() {
  // Another filter or order draws the page at once; its rows load without waiting for the router.
  const [params, setParams] = useSearchParamsAhead();
  const query = useMemo(() => readTaskListQuery(params), [params]);
  const { actorId } = useAuth();
  const page = useReloading(loadChoices, ['task:changed']);
  const [creating, setCreating] = useState(false);
  const [selection, setSelection] = useState<Map<string, Task>>(new Map());
  const [opened, setOpened] = useState<Task | null>(null);
  const { activeSession, startSession } = useActiveSession();
  const plate = usePlateActions();
  const scroller = useRef<HTMLDivElement>(null);

  const data = page.data;
  const projectNames = useMemo(() => new Map((data?.projects ?? []).map((project) => [project.project_id, project.name])), [data]);
  const memberNames = useMemo(() => new Map((data?.members ?? []).map((member) => [member.actor_id, member.display_name])), [data]);
  const goalTitles = useMemo(() => new Map((data?.goals ?? []).map((goal) => [goal.goal_id, goal.title])), [data]);
  const projectColors = useMemo(() => new Map((data?.projects ?? []).map((project) => [project.project_id, project.color ?? '#6C8664'])), [data]);

  const tasks = useTaskPages(query, actorId, query.view === 'by_assignee' ? memberNames : projectNames);
  const { rows } = tasks;
  const latest = useRef<{ query: TaskListQuery; setParams: typeof setParams; preload: typeof tasks.preload } | null>(null);
  latest.current = { query, setParams, preload: tasks.preload };
  // Stable, so the memoised filter bar is not drawn again for every render of the page. Another list's first
  // rows are asked for before the address changes: they arrive while the page redraws for it.
  const setQuery = useCallback((changes: Partial<TaskListQuery>, replace = false) => {
    const { query: current, setParams: navigate, preload } = latest.current!;
    const next = { ...current, ...changes };
    preload(next);
    navigate(writeTaskListQuery(next), { replace });
  }, []);

  const matches = (task: Task) => filterTasks([task], query, actorId).length === 1;

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (rows[index]!.kind === 'group' ? GROUP_PX : ROW_PX),
    overscan: OVERSCAN_ROWS,
  });
  const shown = virtualizer.getVirtualItems();
  const firstShown = shown[0]?.index ?? 0;
  const lastShown = shown[shown.length - 1]?.index ?? 0;
  const { show } = tasks;
  useEffect(() => show(firstShown, lastShown), [show, firstShown, lastShown]);
  // Another filter, order or view starts again at the top; a list already there is left alone, as moving it
  // would force a layout in the middle of drawing the new rows.
  useEffect(() => {
    if (virtualizer.scrollOffset) virtualizer.scrollToOffset(0);
  }, [tasks.identity, virtualizer]);

  const replaceTask = (task: Task) => {
    tasks.replace(task);
    setOpened((current) => (current?.task_id === task.task_id ? task : current));
    setSelection((current) => (current.has(task.task_id) ? new Map(current).set(task.task_id, task) : current));
  };

  const cycleStatus = async (task: Task) => {
    const status = nextStatus(task.status);
    replaceTask({ ...task, status });
    try {
      const saved = await patchTask(task.task_id, { status });
      replaceTask(saved);
      if (status === 'done' || task.status === 'done') publish({ kind: 'plate:changed' });
      // A task that no longer matches the filters leaves the list.
      if (!matches(saved)) tasks.reload();
    } catch {
      replaceTask(task);
    }
  };

  const openTask = (taskId: string | null) => setQuery({ selected: taskId }, query.selected !== null && taskId !== null);
  const toggle = (chosen: Task[], on: boolean) =>
    setSelection((current) => {
      const next = new Map(current);
      chosen.forEach((task) => (on ? next.set(task.task_id, task) : next.delete(task.task_id)));
      return next;
    });
  /** Selects every task of a group, or of the whole filtered list, read in one request. */
  const selectAllOf = async (group: TaskGroup) => {
    try {
      toggle((await apiClient.get<{ data: Task[] }>(tasksPath(query, actorId, group, 0, null))).data, true);
    } catch {
      // The API client has said why; the selection stays as it was.
    }
  };

  // The open task comes from the loaded rows, else from the server (a task further down the list, or filtered out).
  const loadedSelected = query.selected ? tasks.find(query.selected) : undefined;
  useEffect(() => {
    if (!query.selected || loadedSelected) return undefined;
    let live = true;
    fetchTask(query.selected).then((task) => live && setOpened(task), () => undefined);
    return () => {
      live = false;
    };
  }, [query.selected, loadedSelected]);
  const selectedTask = loadedSelected ?? (opened && (opened.task_id === query.selected || opened.human_id === query.selected) ? opened : null);

  const total = tasks.counts?.total ?? 0;
  const selectedMatching = [...selection.values()].filter(matches).length;
  const allVisibleSelected = total > 0 && selectedMatching >= total;
  const someVisibleSelected = selectedMatching > 0;
  const showProjectColumn = query.project !== null && query.project !== NO_PROJECT;

  const teams = data?.teams ?? NONE.teams;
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

  // The rows' handlers go through one stable object, so a row redraws only when its own task or marks change.
  const handlers = useRef<TaskRowActions | null>(null);
  handlers.current = {
    cycleStatus: (task) => void cycleStatus(task),
    open: (task) => openTask(task.task_id),
    select: (task, on) => toggle([task], on),
    startSession: (task) =>
      void startSession({ kind: 'task', task: { task_id: task.task_id, title: task.title, goal_id: task.goal_id, project_id: task.project_id } }).catch(() => undefined),
    focus: (task) => void plate.focusOn(task),
    addToPlate: (task) => void plate.addOne(task),
  };
  const rowActions = useMemo<TaskRowActions>(
    () => ({
      cycleStatus: (task) => handlers.current!.cycleStatus(task),
      open: (task) => handlers.current!.open(task),
      select: (task, on) => handlers.current!.select(task, on),
      startSession: (task) => handlers.current!.startSession(task),
      focus: (task) => handlers.current!.focus(task),
      addToPlate: (task) => handlers.current!.addToPlate(task),
    }),
    [],
  );
  const taskRow = (task: Task) => (
    <TaskRow
      task={task}
      open={query.selected === task.task_id}
      checked={selection.has(task.task_id)}
      running={activeSession?.task_id === task.task_id}
      onPlate={plate.today?.taskIds.has(task.task_id) ?? false}
      projectName={task.project_id ? (projectNames.get(task.project_id) ?? 'Unknown') : null}
      projectColor={task.project_id ? (projectColors.get(task.project_id) ?? '#9CA3AF') : null}
      goalTitle={task.goal_id ? (goalTitles.get(task.goal_id) ?? '') : null}
      showProjectColumn={showProjectColumn}
      actions={rowActions}
    />
  );

  const pendingRow = (
    <div className="task-row task-row--pending" role="row" aria-busy="true">
      <div role="gridcell" className="task-row__main">
        <Skeleton />
      </div>
    </div>
  );

  let body;
  if (!tasks.counts && tasks.isLoading) {
    body = (
      <LoadingRegion label="Loading tasks">
        <Skeleton lines={8} />
      </LoadingRegion>
    );
  } else if (!tasks.counts) {
    body = (
      <EmptyState title="Couldn't load your tasks" action={<Button onClick={() => tasks.reload()}>Try again</Button>}>
        The server didn't answer.
      </EmptyState>
    );
  } else if (tasks.counts.workspace_total === 0) {
    body = (
      <EmptyState title="No tasks yet." action={!creating && <Button tone="primary" onClick={() => setCreating(true)}>Create your first task</Button>} />
    );
  } else if (total === 0) {
    body = <EmptyState title="No tasks match these filters." />;
  } else {
    body = (
      <div className={classNames('task-list', showProjectColumn && 'task-list--project-column')} role="grid" aria-label="Tasks" aria-rowcount={rows.length}>
        <div className="task-row task-row--head" role="row">
          <div role="columnheader" className="task-row__select">
            <Checkbox
              checked={allVisibleSelected ? true : someVisibleSelected ? 'indeterminate' : false}
              onCheckedChange={(on) =>
                on && !allVisibleSelected
                  ? void selectAllOf(WHOLE_LIST)
                  : toggle([...selection.values()].filter(matches), false)
              }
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
                        <span className="task-group__label">{row.group.label}</span>
                        <span className="task-group__count">{row.group.count}</span>
                        <Button size="sm" tone="ghost" onClick={() => void selectAllOf(row.group)}>
                          Select all in group
                        </Button>
                      </div>
                    </div>
                  ) : (
                    (() => {
                      const task = tasks.taskAt(row);
                      return task ? taskRow(task) : pendingRow;
                    })()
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
      <TaskListFilters query={query} teams={teams} projects={data?.projects ?? NONE.projects} members={data?.members ?? NONE.members} onChange={setQuery} />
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
          selected={[...selection.values()]}
          goals={data.goals}
          projects={data.projects}
          members={data.members}
          today={plate.today}
          onClear={() => setSelection(new Map())}
          onDone={(clear) => {
            if (clear) setSelection(new Map());
            publish({ kind: 'task:changed' });
            void plate.refresh();
          }}
        />
      )}
      {plate.prompt}
      <Sheet open={selectedTask !== null} onOpenChange={(open) => !open && openTask(null)} title="Task detail" description="View and edit task">
        {selectedTask && <TaskDetail task={selectedTask} onSaved={replaceTask} />}
      </Sheet>
    </section>
  );
}

