// One goal with the server's health and its tasks, ticked off, added, edited and deleted in place.
import { useCallback, useEffect, useState } from 'react';
import Markdown from 'react-markdown';
import { useParams } from 'react-router';
import { apiClient, ApiError } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Badge } from '../../core/ui/badge';
import { Button, IconButton } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { ArrowLeft, Check, Circle, Plus } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { STATUS_LABEL, statusWords, TASK_STATUSES, type Task, type TaskStatus } from '../work-items/task-types';
import { formatDuration, shortDate } from '../work-items/work-item-format';
import { deleteTask, fetchTasks, patchTask } from '../work-items/work-items-api';
import type { Goal } from './goal-types';
import { healthLook, type GoalHealth } from './goal-health';
import '../work-items/work-page.css';
import './goals.css';

const STATUS_TONE = { active: 'success', completed: 'info', cancelled: 'accent' } as const;

function EditTaskDialog({ task, onClose, onSaved, onDeleted }: { task: Task; onClose(): void; onSaved(): void; onDeleted(task: Task): void }) {
  const [title, setTitle] = useState(task.title);
  const [description, setDescription] = useState(task.description ?? '');
  const [status, setStatus] = useState<TaskStatus>(task.status);
  const [estimate, setEstimate] = useState(task.estimated_duration_min?.toString() ?? '');
  const [saving, setSaving] = useState(false);
  const save = async () => {
    setSaving(true);
    const trimmed = description.trim();
    try {
      await apiClient.patch(`/tasks/${encodeURIComponent(task.task_id)}`, {
        title: title.trim(),
        description: trimmed || null,
        description_content_type: trimmed ? 'markdown' : 'plain',
        status,
        estimated_duration_min: estimate.trim() ? Math.max(1, Math.round(Number(estimate))) : null,
      });
      onSaved();
    } catch {
      setSaving(false);
    }
  };
  const remove = async () => {
    try {
      await deleteTask(task.task_id);
      onDeleted(task);
    } catch {
      // The API client has said why; the dialog stays.
    }
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Edit task"
      footer={
        <>
          <Button tone="danger" onClick={() => void remove()}>Delete</Button>
          <Button tone="ghost" onClick={onClose}>Cancel</Button>
          <Button tone="primary" disabled={!title.trim() || saving} onClick={() => void save()}>{saving ? 'Saving...' : 'Save'}</Button>
        </>
      }
    >
      <div className="goal-editor">
        <Field label="Title">
          <TextInput value={title} placeholder="Task title" onChange={(event) => setTitle(event.target.value)} />
        </Field>
        <Field label="Description">
          <TextArea rows={4} value={description} placeholder="Description (optional)" onChange={(event) => setDescription(event.target.value)} />
        </Field>
        <Field label="Status">
          <Select value={status} onValueChange={(value) => setStatus(value as TaskStatus)} options={TASK_STATUSES.map((value) => ({ value, label: STATUS_LABEL[value] }))} />
        </Field>
        <Field label="Estimated (min)">
          <TextInput type="number" min={1} placeholder="e.g. 30" value={estimate} onChange={(event) => setEstimate(event.target.value)} />
        </Field>
      </div>
    </Dialog>
  );
}

function BackToGoals() {
  return (
    <WorkspaceLink to="/goals" className="work-page__back">
      <ArrowLeft size={14} aria-hidden="true" /> Back to goals
    </WorkspaceLink>
  );
}

export function GoalPage() {
  const { id = '' } = useParams();
  const [goal, setGoal] = useState<Goal | null>(null);
  const [tasks, setTasks] = useState<Task[]>([]);
  const [health, setHealth] = useState<GoalHealth | null>(null);
  const [failure, setFailure] = useState<'missing' | 'failed' | null>(null);
  const [newTitle, setNewTitle] = useState('');
  const [busy, setBusy] = useState(false);
  const [editing, setEditing] = useState<Task | null>(null);

  const loadTasks = useCallback(async () => setTasks(await fetchTasks(`?goal_id=${encodeURIComponent(id)}`)), [id]);
  useEffect(() => {
    setFailure(null);
    void Promise.all([apiClient.get<{ data: Goal }>(`/goals/${encodeURIComponent(id)}`), fetchTasks(`?goal_id=${encodeURIComponent(id)}`)])
      .then(([reply, list]) => {
        setGoal(reply.data);
        setTasks(list);
      })
      .catch((error) => setFailure(error instanceof ApiError && error.status === 404 ? 'missing' : 'failed'));
    apiClient
      .get<{ data: GoalHealth }>(`/goals/${encodeURIComponent(id)}/health`)
      .then((reply) => setHealth(reply.data))
      .catch(() => setHealth(null));
  }, [id]);

  const tick = async (task: Task) => {
    const status: TaskStatus = task.status === 'done' ? 'pending' : 'done';
    try {
      await patchTask(task.task_id, { status });
      setTasks((current) => current.map((row) => (row.task_id === task.task_id ? { ...row, status, completed_at: status === 'done' ? new Date().toISOString() : null } : row)));
    } catch {
      // The row stays as it was.
    }
  };
  const add = async () => {
    if (!newTitle.trim()) return;
    setBusy(true);
    try {
      await apiClient.post('/tasks', { goal_id: id, title: newTitle.trim() });
      setNewTitle('');
      await loadTasks();
    } finally {
      setBusy(false);
    }
  };

  if (failure) {
    return (
      <section className="work-page work-page--narrow" aria-label="Goal">
        <BackToGoals />
        <p className="work-page__problem" role="alert">{failure === 'missing' ? 'Goal not found' : 'Failed to load goal'}</p>
      </section>
    );
  }
  if (!goal) {
    return (
      <section className="work-page work-page--narrow" aria-label="Goal">
        <BackToGoals />
        <LoadingRegion label="Loading...">
          <Skeleton lines={6} />
        </LoadingRegion>
      </section>
    );
  }

  const done = tasks.filter((task) => task.status === 'done').length;
  const assignees = goal.assignees?.length ?? 0;
  const look = health ? healthLook(health.health_status) : null;
  return (
    <section className="work-page work-page--narrow" aria-labelledby="goal-title">
      <BackToGoals />
      <Card as="section" labelledBy="goal-title">
        <div className="goal-page__card">
          <h1 id="goal-title" className="work-page__title">{goal.title}</h1>
          <div className="goal-page__meta">
            <Badge tone={STATUS_TONE[goal.status]}>{goal.status}</Badge>
            {goal.due_date && <span title="Hard deadline">Due {shortDate(goal.due_date)}</span>}
            {goal.target_date && <span title="Soft target">Target {shortDate(goal.target_date)}</span>}
            {goal.weekly_budget_hours !== null && <span>{goal.weekly_budget_hours}h/week budget</span>}
            <span>{assignees} {assignees === 1 ? 'assignee' : 'assignees'}</span>
          </div>
          {goal.description && (goal.description_content_type === 'markdown' ? <Markdown>{goal.description}</Markdown> : <p>{goal.description}</p>)}
        </div>
      </Card>
      {health && look && (
        <Card as="section" title="Health" actions={<span className="goal-page__health-badge" style={{ color: look.text, background: look.background }}>{look.label}</span>}>
          <div className="goal-page__card">
            <div className="goal-page__meta">
              <span>Task progress</span>
              <strong>{Math.round(health.task_progress_pct)}%</strong>
            </div>
            <div className="goal-page__bar" aria-hidden="true">
              <span style={{ width: `${Math.min(100, Math.max(0, health.task_progress_pct))}%`, background: look.color }} />
            </div>
            <dl className="goal-page__figures">
              <div><dt>Logged</dt><dd>{formatDuration(health.time_logged_min)}</dd></div>
              <div><dt>Estimated</dt><dd>{health.time_estimated_min ? formatDuration(health.time_estimated_min) : '—'}</dd></div>
              {health.days_remaining === null ? (
                <div><dt>Deadline</dt><dd>—</dd></div>
              ) : health.days_remaining >= 0 ? (
                <div><dt>Days left</dt><dd>{health.days_remaining}</dd></div>
              ) : (
                <div><dt>Days overdue</dt><dd>{Math.abs(health.days_remaining)}</dd></div>
              )}
            </dl>
            {health.tasks_summary.total > 0 && (
              <p className="goal-editor__muted">
                {health.tasks_summary.done}/{health.tasks_summary.total} done
                {health.tasks_summary.in_progress ? ` · ${health.tasks_summary.in_progress} in progress` : ''}
                {health.tasks_summary.pending ? ` · ${health.tasks_summary.pending} pending` : ''}
              </p>
            )}
            {health.risk_factors.map((risk) => (
              <p key={risk} className="goal-page__risk">⚠ {risk}</p>
            ))}
          </div>
        </Card>
      )}
      <Card as="section" title={`Tasks ${done}/${tasks.length}`}>
        <div className="goal-page__card">
          {tasks.length === 0 && <p className="goal-editor__muted">No tasks yet. Add one below.</p>}
          {tasks.map((task) => (
            <div key={task.task_id} className="goal-task">
              <IconButton size="sm" tone="ghost" icon={task.status === 'done' ? Check : Circle} label={task.status === 'done' ? `Reopen ${task.title}` : `Mark ${task.title} done`} onClick={() => void tick(task)} />
              <span className="goal-task__meta">{task.human_id}</span>
              <button type="button" className={`goal-task__title${task.status === 'done' ? ' goal-task__title--done' : ''}`} onClick={() => setEditing(task)}>
                {task.title}
              </button>
              <span className="goal-task__meta">{statusWords(task.status)}</span>
              <span className="goal-task__meta">
                {formatDuration(task.time_logged_min)}
                {task.estimated_duration_min ? ` / ${formatDuration(task.estimated_duration_min)}` : ''}
              </span>
              {task.subtasks.length > 0 && <span className="goal-task__meta">{task.subtasks.length} sub</span>}
            </div>
          ))}
          <form className="goal-page__add" onSubmit={(event) => { event.preventDefault(); void add(); }}>
            <TextInput aria-label="New task" placeholder="Add a task..." value={newTitle} onChange={(event) => setNewTitle(event.target.value)} />
            <IconButton type="submit" icon={Plus} label="Add task" tone="secondary" disabled={!newTitle.trim() || busy} />
          </form>
        </div>
      </Card>
      {editing && (
        <EditTaskDialog
          task={editing}
          onClose={() => setEditing(null)}
          onSaved={() => { setEditing(null); void loadTasks(); }}
          onDeleted={(task) => { setEditing(null); setTasks((current) => current.filter((row) => row.task_id !== task.task_id)); }}
        />
      )}
    </section>
  );
}
