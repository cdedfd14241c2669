// The projects page: the project list, the status board, the timeline of tasks and the flow of time to projects,
// with their filters in the address; the project panel and the task panel open over any view.
import { useMemo, useRef, useState, type RefObject } from 'react';
import { useSearchParams } from 'react-router';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { EmptyState } from '../../core/ui/empty-state';
import { TextInput } from '../../core/ui/field';
import { Plus } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { Switch } from '../../core/ui/switch';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { TaskEditor } from '../tasks/task-editor';
import type { Project } from '../work-items/project-types';
import { useTaskChoices } from '../work-items/task-choices';
import type { Task } from '../work-items/task-types';
import { useReloading } from '../work-items/use-reloading';
import { fetchMembers, fetchProjects, fetchRelationships, fetchTasks } from '../work-items/work-items-api';
import { FlowView } from './flow-view';
import { GanttChart } from './gantt-chart';
import { ProjectFields } from './project-fields';
import { filterBoardTasks, hiddenTasksMessage, type BoardFilter } from './project-view-filters';
import { TaskBoard, type BoardSection } from './task-board';
import '../work-items/work-page.css';
import './projects.css';

type View = 'list' | 'board' | 'timeline' | 'flow';
const ALL = '__all__';

function ProjectList({ onOpen }: { onOpen(projectId: string): void }) {
  const [params, setParams] = useSearchParams();
  const archived = params.get('archived') === 'true';
  const reactive = params.get('reactive') === 'true';
  const list = useReloading(() => fetchProjects(archived), [], [archived]);
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState('');
  const [mode, setMode] = useState<'planned' | 'reactive'>('planned');
  const [saving, setSaving] = useState(false);
  const flag = (key: string, on: boolean) => {
    const next = new URLSearchParams(params);
    if (on) next.set(key, 'true');
    else next.delete(key);
    setParams(next);
  };
  const shown = (list.data ?? []).filter((project) => !reactive || project.default_work_mode === 'reactive');
  const duplicate = name.trim() !== '' && (list.data ?? []).some((project) => project.name.toLowerCase() === name.trim().toLowerCase());
  const create = async () => {
    if (!name.trim() || saving) return;
    setSaving(true);
    try {
      await apiClient.post('/projects', { name: name.trim(), default_work_mode: mode });
      setName('');
      setMode('planned');
      setCreating(false);
      await list.reload();
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="projects-list">
      <div className="projects-list__bar">
        <Switch checked={archived} onCheckedChange={(on) => flag('archived', on)} label={archived ? 'Archived' : 'Show archived'} />
        <Switch checked={reactive} onCheckedChange={(on) => flag('reactive', on)} label="Reactive" />
        <Button tone="primary" icon={Plus} onClick={() => setCreating(true)}>
          New project
        </Button>
      </div>
      {creating && (
        <div className="projects-list__create" role="group" aria-label="New project">
          <TextInput
            autoFocus
            aria-label="Project name"
            placeholder="Project name..."
            value={name}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') void create();
              if (event.key === 'Escape') setCreating(false);
            }}
          />
          <Select
            label="Nature of work"
            size="sm"
            value={mode}
            onValueChange={(value) => setMode(value as 'planned' | 'reactive')}
            options={[
              { value: 'planned', label: 'Planned focus' },
              { value: 'reactive', label: 'Reactive (ops & support)' },
            ]}
          />
          <Button tone="primary" size="sm" disabled={!name.trim()} onClick={() => void create()}>
            {saving ? '...' : 'Create'}
          </Button>
          {duplicate && <p className="projects-list__warning" role="status">A project named "{name.trim()}" already exists — you can still create this one.</p>}
        </div>
      )}
      {!list.data ? (
        <LoadingRegion label="Loading projects">
          <Skeleton lines={5} />
        </LoadingRegion>
      ) : shown.length === 0 ? (
        <EmptyState
          title={reactive ? 'No reactive projects.' : archived ? 'No archived projects.' : 'No projects yet.'}
          action={!reactive && !archived && !creating ? <Button tone="primary" onClick={() => setCreating(true)}>Create your first project</Button> : undefined}
        />
      ) : (
        <ul className="projects-list__rows" aria-label="Projects">
          {shown.map((project) => (
            <li key={project.project_id}>
              <button type="button" className="project-row" onClick={() => onOpen(project.project_id)}>
                <span className="project-row__swatch" style={{ background: project.color ?? '#6C8664' }} aria-hidden="true" />
                <span className="project-row__name">{project.name}</span>
                {project.client_name && <span className="project-row__client">{project.client_name}</span>}
                {project.billable && <Badge tone="success">Billable</Badge>}
                {project.default_work_mode === 'reactive' && (
                  <span title="Sessions in this project count as reactive work by default">
                    <Badge tone="warning">Reactive</Badge>
                  </span>
                )}
                {project.archived && <Badge>Archived</Badge>}
              </button>
            </li>
          ))}
        </ul>
      )}
      <p className="projects-list__links">
        Not everything lands in a project: <WorkspaceLink to="/sessions?project_selection=unset">Sessions without a project</WorkspaceLink> ·{' '}
        <WorkspaceLink to="/sessions?work_type=reactive">Reactive sessions</WorkspaceLink> ·{' '}
        <WorkspaceLink to="/reports?tab=summary&group_by=project">Time by project</WorkspaceLink>
      </p>
    </div>
  );
}

async function loadTaskViews() {
  const [tasks, projects, members, relationships] = await Promise.all([fetchTasks(), fetchProjects(), fetchMembers(), fetchRelationships()]);
  return { tasks, projects, members, relationships };
}

type TaskViewsData = Awaited<ReturnType<typeof loadTaskViews>>;

function TaskViews({ view, readAhead, onOpenTask, onOpenProject }: {
  view: Exclude<View, 'list'>;
  /** Reads started by the click that opened the views; the first load takes them, later ones read afresh. */
  readAhead: RefObject<Promise<TaskViewsData> | null>;
  onOpenTask(id: string): void;
  onOpenProject(id: string): void;
}) {
  const [params, setParams] = useSearchParams();
  const { actorId } = useAuth();
  const data = useReloading(() => {
    const ahead = readAhead.current;
    readAhead.current = null;
    return ahead ?? loadTaskViews();
  }, ['task:changed']);
  const filter: BoardFilter = { project: params.get('project'), assignee: params.get('assignee') ?? 'me' };
  const group = params.get('group') === 'assignee' ? 'assignee' : 'project';
  const set = (key: string, value: string | null) => {
    const next = new URLSearchParams(params);
    if (value === null) next.delete(key);
    else next.set(key, value);
    setParams(next);
  };
  const memberNames = useMemo(() => new Map((data.data?.members ?? []).map((member) => [member.actor_id, member.display_name])), [data.data]);

  if (!data.data) {
    return (
      <LoadingRegion label="Loading tasks">
        <Skeleton lines={6} />
      </LoadingRegion>
    );
  }
  const { tasks, projects, members, relationships } = data.data;
  const shown = filterBoardTasks(tasks, filter, actorId);
  const grouped = filter.project === null ? group : null;
  const replaceTask = (task: Task) => data.setData((current) => ({ ...current, tasks: current.tasks.map((row) => (row.task_id === task.task_id ? task : row)) }));

  const sections: BoardSection[] = grouped
    ? (grouped === 'project'
        ? ganttLikeGroups(shown, (task) => task.project_id, (id) => projects.find((project) => project.project_id === id)?.name ?? 'Unknown Project', 'No Project')
        : ganttLikeGroups(shown, (task) => task.assignee_id, (id) => memberNames.get(id) ?? 'Unknown', 'Unassigned')
      ).map((section) => ({ ...section, projectId: grouped === 'project' && section.key !== '' ? section.key : undefined }))
    : [{ key: 'all', label: '', tasks: shown }];

  return (
    <div className="task-views">
      <div className="tasks-filters">
        <Select
          label="Project"
          size="sm"
          value={filter.project ?? ALL}
          onValueChange={(value) => set('project', value === ALL ? null : value)}
          options={[{ value: ALL, label: 'All Projects' }, ...projects.map((project) => ({ value: project.project_id, label: project.name }))]}
        />
        <Select
          label="Member"
          size="sm"
          value={filter.assignee}
          onValueChange={(value) => set('assignee', value === 'me' ? null : value)}
          options={[{ value: 'me', label: 'Assigned to me' }, { value: 'all', label: 'All Members' }, ...members.map((member) => ({ value: member.actor_id, label: member.display_name }))]}
        />
        {filter.project === null && view !== 'flow' && (
          <ToggleGroup
            label="Group by"
            size="sm"
            value={group}
            onValueChange={(value) => value && set('group', value === 'project' ? null : value)}
            options={[
              { value: 'project', label: 'Project' },
              { value: 'assignee', label: 'Assignee' },
            ]}
          />
        )}
      </div>
      {view === 'flow' ? (
        <FlowView filter={filter} />
      ) : shown.length === 0 && tasks.length > 0 ? (
        <EmptyState
          title={hiddenTasksMessage(tasks.length, filter.assignee === 'me')}
          action={<Button onClick={() => setParams(new URLSearchParams({ view, assignee: 'all' }))}>Show everything</Button>}
        />
      ) : shown.length === 0 ? (
        <EmptyState title="No tasks yet." />
      ) : view === 'board' ? (
        <TaskBoard sections={sections} onOpenTask={onOpenTask} onOpenProject={onOpenProject} onTaskChanged={replaceTask} />
      ) : (
        <GanttChart tasks={shown} projects={projects} relationships={relationships} memberNames={memberNames} groupBy={grouped} onOpenTask={onOpenTask} onOpenProject={onOpenProject} maxHeight="70vh" />
      )}
    </div>
  );
}

/** Sections in the order first met, the empty one last. */
function ganttLikeGroups(tasks: Task[], keyOf: (task: Task) => string | null, labelOf: (id: string) => string, emptyLabel: string) {
  const sections = new Map<string, BoardSection>();
  for (const task of tasks) {
    const key = keyOf(task) ?? '';
    const section = sections.get(key) ?? { key, label: key === '' ? emptyLabel : labelOf(key), tasks: [] };
    section.tasks.push(task);
    sections.set(key, section);
  }
  const empty = sections.get('');
  return [...[...sections.values()].filter((section) => section.key !== ''), ...(empty ? [empty] : [])];
}

function ProjectPanel({ projectId }: { projectId: string }) {
  const project = useReloading(() => apiClient.get<{ data: Project }>(`/projects/${encodeURIComponent(projectId)}`).then((reply) => reply.data), [], [projectId]);
  if (!project.data) return <p>Loading...</p>;
  return (
    <div className="project-panel">
      <WorkspaceLink to={`/projects/${projectId}`}>Open the project page</WorkspaceLink>
      <ProjectFields project={project.data} onSaved={() => void project.reload()} />
    </div>
  );
}

export function ProjectsPage() {
  const [params, setParams] = useSearchParams();
  const view = (['board', 'timeline', 'flow'].includes(params.get('view') ?? '') ? params.get('view') : 'list') as View;
  const selected = params.get('selected');
  const selectedProject = params.get('selected_project');
  const choices = useTaskChoices();
  const [openTask, setOpenTask] = useState<Task | null>(null);
  const readAhead = useRef<Promise<TaskViewsData> | null>(null);

  const setParam = (changes: Record<string, string | null>) => {
    const next = new URLSearchParams(params);
    for (const [key, value] of Object.entries(changes)) {
      if (value === null) next.delete(key);
      else next.set(key, value);
    }
    setParams(next);
  };
  const openTaskPanel = (taskId: string) => {
    setParam({ selected: taskId, selected_project: null });
    setOpenTask(choices.tasks.find((task) => task.task_id === taskId) ?? null);
    void apiClient.get<{ data: Task }>(`/tasks/${encodeURIComponent(taskId)}`).then((reply) => setOpenTask(reply.data)).catch(() => undefined);
  };
  const openProject = (projectId: string) => setParam({ selected_project: projectId, selected: null });

  return (
    <section className="work-page" aria-labelledby="projects-title">
      <header className="work-page__header">
        <div>
          <h1 id="projects-title" className="work-page__title">Projects</h1>
          <p className="work-page__subtitle">Containers for related work — sessions, tasks, and docs.</p>
        </div>
      </header>
      <ToggleGroup
        label="View"
        value={view}
        onValueChange={(value) => {
          if (!value) return;
          // From the list, the board, timeline and flow's reads start with the click, not after the page has redrawn.
          if (view === 'list' && value !== 'list') {
            readAhead.current = loadTaskViews();
            readAhead.current.catch(() => undefined);
          }
          setParams(value === 'list' ? new URLSearchParams() : new URLSearchParams({ view: value }));
        }}
        options={[
          { value: 'list', label: 'List' },
          { value: 'board', label: 'Board' },
          { value: 'timeline', label: 'Timeline' },
          { value: 'flow', label: 'Flow' },
        ]}
      />
      {view === 'list' ? <ProjectList onOpen={openProject} /> : <TaskViews view={view} readAhead={readAhead} onOpenTask={openTaskPanel} onOpenProject={openProject} />}
      <Sheet open={selectedProject !== null} onOpenChange={(open) => !open && setParam({ selected_project: null })} title="Project">
        {selectedProject && <ProjectPanel projectId={selectedProject} />}
      </Sheet>
      <Sheet open={selected !== null} onOpenChange={(open) => !open && setParam({ selected: null })} title="Task detail" description="View and edit task">
        {selected && openTask && <TaskEditor task={openTask} choices={choices} onSaved={setOpenTask} />}
      </Sheet>
    </section>
  );
}
