// One project: its properties edited in place, health from its goals, linked goals, recent sessions, and its
// tasks as a list, a Gantt timeline or a board.
import { AttachmentsBlock } from '../entity-blocks/attachments-block';
import { NeededSkills } from '../skills/needed-skills';
import { CommentsBlock } from '../entity-blocks/comments-block';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useParams, useSearchParams } from 'react-router';
import { apiClient, ApiError } from '../../core/api/api-client';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { ArrowLeft } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import type { Member, Project } from '../work-items/project-types';
import { statusWords, type Task } from '../work-items/task-types';
import { formatDuration, shortDate, shortMonthDay } from '../work-items/work-item-format';
import { fetchMembers, fetchRelationships } from '../work-items/work-items-api';
import { fetchWorkItemSessions, type WorkItemSession, WorkItemSessionList } from '../work-items/work-item-sessions';
import type { TaskRelationship } from '../work-items/project-types';
import { GanttChart } from './gantt-chart';
import { PROJECT_COLORS, ProjectFields } from './project-fields';
import { TaskBoard } from './task-board';
import '../work-items/work-page.css';
import './projects.css';

interface ProjectHealth {
  overall_status: string;
  goals_summary: { on_track: number; at_risk: number; behind: number; overdue: number; completed: number };
  total_time_logged_min: number;
  total_time_estimated_min: number;
  nearest_deadline: string | null;
}

const TASK_DOT: Record<string, string> = { done: '#86efac', in_progress: '#6C8664', cancelled: '#d1d5db' };
const HEALTH_LABEL: Record<string, string> = { on_track: 'On Track', at_risk: 'At Risk', behind: 'Behind', overdue: 'Overdue', no_target: 'No Target', completed: 'Completed' };
const HEALTH_TONE: Record<string, 'success' | 'warning' | 'danger' | 'neutral' | 'info'> = {
  on_track: 'success', at_risk: 'warning', behind: 'danger', overdue: 'danger', no_target: 'neutral', completed: 'info',
};

/** The task view from the address: "list" unless it names "gantt" or "kanban". */
export const taskViewOf = (value: string | null) => (value === 'gantt' || value === 'kanban' ? value : 'list');

const orEmpty = <T,>(promise: Promise<{ data: T[] }>) => promise.then((reply) => reply.data).catch(() => [] as T[]);

export function ProjectPage() {
  const { id = '' } = useParams();
  const [params, setParams] = useSearchParams();
  const taskView = taskViewOf(params.get('task_view'));
  const navigate = useWorkspaceNavigate();
  const openTask = (taskId: string) => navigate(`/tasks/${taskId}`);
  const [project, setProject] = useState<Project | null>(null);
  const [failure, setFailure] = useState<'missing' | 'failed' | null>(null);
  const [sessions, setSessions] = useState<WorkItemSession[]>([]);
  const [goals, setGoals] = useState<{ goal_id: string; title: string; status: string }[]>([]);
  const [health, setHealth] = useState<ProjectHealth | null>(null);
  const [tasks, setTasks] = useState<Task[]>([]);
  const [members, setMembers] = useState<Member[]>([]);
  const [relationships, setRelationships] = useState<TaskRelationship[]>([]);

  const load = useCallback(async () => {
    const base = `/projects/${encodeURIComponent(id)}`;
    const [record, recent, linked, healthReply, list, people] = await Promise.all([
      apiClient.get<{ data: Project }>(base).then((reply) => reply.data).catch((error: unknown) => error),
      fetchWorkItemSessions('projects', id),
      orEmpty<{ goal_id: string; title: string; status: string }>(apiClient.get(`/goals?project_id=${encodeURIComponent(id)}`)),
      apiClient.get<{ data: ProjectHealth }>(`${base}/health`).then((reply) => reply.data).catch(() => null),
      orEmpty<Task>(apiClient.get(`/tasks?project_id=${encodeURIComponent(id)}&limit=500`)),
      fetchMembers(),
    ]);
    if (record instanceof Error || !record) {
      setFailure(record instanceof ApiError && record.status === 404 ? 'missing' : 'failed');
      return;
    }
    setProject(record as Project);
    setSessions(recent);
    setGoals(linked);
    setHealth(healthReply);
    setTasks(list);
    setMembers(people);
  }, [id]);
  useEffect(() => {
    void load();
    void fetchRelationships().then(setRelationships);
  }, [load]);

  const memberNames = useMemo(() => new Map(members.map((member) => [member.actor_id, member.display_name])), [members]);

  const back = (
    <WorkspaceLink to="/projects" className="work-page__back">
      <ArrowLeft size={14} aria-hidden="true" /> Back to projects
    </WorkspaceLink>
  );
  if (failure) {
    return (
      <section className="work-page" aria-label="Project">
        {back}
        <p className="work-page__problem" role="alert">{failure === 'missing' ? 'Project not found' : 'Failed to load project'}</p>
      </section>
    );
  }
  if (!project) {
    return (
      <section className="work-page" aria-label="Project">
        {back}
        <LoadingRegion label="Loading...">
          <Skeleton lines={6} />
        </LoadingRegion>
      </section>
    );
  }

  const archive = async () => {
    try {
      await apiClient.patch(`/projects/${encodeURIComponent(id)}`, { archived: !project.archived });
    } finally {
      await load();
    }
  };
  const origin = project.origin_url ? (project.origin_source === 'jira' ? 'Jira' : 'Source') : null;
  const setTaskView = (value: string) => {
    const next = new URLSearchParams(params);
    if (value === 'list') next.delete('task_view');
    else next.set('task_view', value);
    setParams(next, { replace: true });
  };
  const summary = health?.goals_summary;

  return (
    <section className="work-page" aria-labelledby="project-title">
      {back}
      <header className="project-page__header">
        <span className="project-page__dot" style={{ background: project.color ?? PROJECT_COLORS[0] }} aria-hidden="true" />
        <h1 id="project-title" className="work-page__title">{project.name}</h1>
        {project.billable && <Badge tone="success">Billable</Badge>}
        {project.archived && <Badge>Archived</Badge>}
        {origin && (
          <a href={project.origin_url!} target="_blank" rel="noreferrer" title={`Open in ${origin === 'Jira' ? 'Jira' : 'source'}`}>
            {origin} ↗
          </a>
        )}
        {project.due_date && <span title="Hard deadline" className="project-page__muted">Due {shortDate(project.due_date)}</span>}
        {project.target_date && <span title="Soft target" className="project-page__muted">Target {shortDate(project.target_date)}</span>}
        <Button tone="secondary" size="sm" onClick={() => void archive()}>
          {project.archived ? 'Unarchive' : 'Archive'}
        </Button>
      </header>
      <Card>
        <ProjectFields project={project} onSaved={() => void load()} />
        <p className="project-page__muted">
          Created {project.created_at ? shortDate(project.created_at) : ''} · {sessions.length} recent {sessions.length === 1 ? 'session' : 'sessions'}
        </p>
      </Card>
      {health && (
        <Card title="Project Health" actions={<Badge tone={HEALTH_TONE[health.overall_status] ?? 'neutral'}>{HEALTH_LABEL[health.overall_status] ?? 'No Target'}</Badge>}>
          <dl className="project-page__figures">
            {summary && summary.on_track > 0 && <div><dt>On Track</dt><dd>{summary.on_track}</dd></div>}
            {summary && summary.at_risk > 0 && <div><dt>At Risk</dt><dd>{summary.at_risk}</dd></div>}
            {summary && summary.behind + summary.overdue > 0 && <div><dt>Behind / Overdue</dt><dd>{summary.behind + summary.overdue}</dd></div>}
            {summary && summary.completed > 0 && <div><dt>Completed</dt><dd>{summary.completed}</dd></div>}
            <div><dt>Total logged</dt><dd>{formatDuration(health.total_time_logged_min)}</dd></div>
            <div><dt>Total estimated</dt><dd>{health.total_time_estimated_min ? formatDuration(health.total_time_estimated_min) : '—'}</dd></div>
            <div><dt>Next deadline</dt><dd>{health.nearest_deadline ? shortMonthDay(health.nearest_deadline) : '—'}</dd></div>
          </dl>
        </Card>
      )}
      {goals.length > 0 && (
        <Card title=" Goals">
          <ul className="project-page__list">
            {goals.map((goal) => (
              <li key={goal.goal_id}>
                <WorkspaceLink to={`/goals/${goal.goal_id}`}>{goal.title}</WorkspaceLink> <span className="project-page__muted">{goal.status}</span>
              </li>
            ))}
          </ul>
        </Card>
      )}
      {sessions.length > 0 && (
        <Card title=" Recent sessions">
          <WorkItemSessionList sessions={sessions} label="Recent sessions on this project" />
        </Card>
      )}
      <Card
        title={`Tasks (${tasks.length})`}
        actions={
          <ToggleGroup
            label="Task view"
            size="sm"
            value={taskView}
            onValueChange={(value) => value && setTaskView(value)}
            options={[
              { value: 'list', label: 'List' },
              { value: 'gantt', label: 'Gantt' },
              { value: 'kanban', label: 'Kanban' },
            ]}
          />
        }
      >
        {tasks.length === 0 ? (
          <p className="project-page__muted">No tasks in this project</p>
        ) : taskView === 'list' ? (
          <ul className="project-page__list">
            {tasks.map((task) => (
              <li key={task.task_id} className="project-page__task">
                <span className="project-page__task-dot" style={{ background: TASK_DOT[task.status] ?? '#93c5fd' }} aria-hidden="true" />
                <WorkspaceLink to={`/tasks/${task.task_id}`}>{task.title}</WorkspaceLink>
                {task.due_date && <span className="project-page__muted">{shortMonthDay(task.due_date)}</span>}
                <span className="project-page__muted">{statusWords(task.status)}</span>
              </li>
            ))}
          </ul>
        ) : taskView === 'gantt' ? (
          <GanttChart tasks={tasks} projects={[project]} relationships={relationships} memberNames={memberNames} groupBy="assignee" onOpenTask={openTask} maxHeight="50vh" />
        ) : (
          <TaskBoard
            sections={[{ key: 'project', label: '', tasks }]}
            onOpenTask={openTask}
            onTaskChanged={(task) => setTasks((current) => current.map((row) => (row.task_id === task.task_id ? task : row)))}
          />
        )}
      </Card>
      <Card>
        <NeededSkills entityType="project" entityId={project.project_id} />
      </Card>
      <AttachmentsBlock entityType="project" entityId={project.project_id} />
      <CommentsBlock entityType="project" entityId={project.project_id} />
    </section>
  );
}
