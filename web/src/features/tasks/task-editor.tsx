// One task edited in place: every field saves by itself when changed or left, with a "Saving..." / "Saved {time}"
// indicator; below the fields its figures, subtasks, sessions, relationships and activity.
import { useEffect, useRef, useState } from 'react';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { ExternalLink } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { publish } from '../../core/tab-sync/tab-sync';
import type { Project, Team, WorkType } from '../work-items/project-types';
import { teamLabel } from '../work-items/project-types';
import { STATUS_COLORS, STATUS_LABEL, statusWords, TASK_STATUSES, type Task, type TaskStatus } from '../work-items/task-types';
import { endOfLocalDayIso, formatDuration, localDayOf, savedTime, shortDate } from '../work-items/work-item-format';
import { fetchWorkTypes, patchTask } from '../work-items/work-items-api';
import { fetchWorkItemSessions, type WorkItemSession, WorkItemSessionList } from '../work-items/work-item-sessions';
import { TaskTypeFields } from './task-type-fields';
import { AttachmentsBlock } from '../entity-blocks/attachments-block';
import { NeededSkills } from '../skills/needed-skills';
import { CommentsBlock } from '../entity-blocks/comments-block';
import { LinksBlock } from '../entity-blocks/links-block';
import { TaskActivity } from './task-activity';
import { TaskRelationships } from './task-relationships';
import './task-editor.css';

const NONE = '__none__';

export interface TaskChoices {
  goals: { goal_id: string; title: string; depth: number }[];
  projects: Project[];
  teams: Team[];
  tasks: Task[];
}

const ORIGIN_NAMES: Record<string, string> = { jira: 'Jira', github: 'GitHub' };

export function TaskEditor({ task, choices, onSaved }: { task: Task; choices: TaskChoices; onSaved(task: Task): void }) {
  const [saving, setSaving] = useState(false);
  const [savedAt, setSavedAt] = useState<Date | null>(null);
  const [title, setTitle] = useState(task.title);
  const [description, setDescription] = useState(task.description ?? '');
  const [editingDescription, setEditingDescription] = useState(false);
  const [estimate, setEstimate] = useState(task.estimated_duration_min?.toString() ?? '');
  const [workTypes, setWorkTypes] = useState<WorkType[]>([]);
  const [sessions, setSessions] = useState<WorkItemSession[]>([]);

  // A reloaded task resets only the text fields whose stored value changed: a reload after one field's save
  // lands while the next field is being typed, and must not wipe what is typed there.
  const shown = useRef(task);
  useEffect(() => {
    const before = shown.current;
    shown.current = task;
    if (task.title !== before.title) setTitle(task.title);
    if (task.description !== before.description) setDescription(task.description ?? '');
    if (task.estimated_duration_min !== before.estimated_duration_min) setEstimate(task.estimated_duration_min?.toString() ?? '');
  }, [task]);

  useEffect(() => {
    if (task.team_id) void fetchWorkTypes(task.team_id).then(setWorkTypes);
    else setWorkTypes([]);
  }, [task.team_id]);

  useEffect(() => {
    void fetchWorkItemSessions('tasks', task.task_id).then(setSessions);
  }, [task.task_id]);

  const save = async (changes: Partial<Task>) => {
    setSaving(true);
    try {
      const saved = await patchTask(task.task_id, changes);
      setSavedAt(new Date());
      publish({ kind: 'task:changed', task_id: task.task_id });
      onSaved(saved);
    } catch {
      // The fields keep what was typed; the API client has shown why.
    } finally {
      setSaving(false);
    }
  };

  const origin = task.origin_url ? (ORIGIN_NAMES[task.origin_source ?? ''] ?? 'Source') : null;

  return (
    <div className="task-editor">
      <div className="task-editor__head">
        <span className="task-editor__key">{task.human_id}</span>
        {origin && (
          <a href={task.origin_url!} target="_blank" rel="noreferrer" title={`Open ${task.origin_ref ?? ''} in ${origin}`} className="task-editor__origin">
            {origin} <ExternalLink size={12} aria-hidden="true" />
          </a>
        )}
        <span className="task-editor__saved" role="status">
          {saving ? (
            <>
              <span className="task-editor__pulse" aria-hidden="true" /> Saving...
            </>
          ) : savedAt ? (
            `Saved ${savedTime(savedAt)}`
          ) : null}
        </span>
      </div>

      <div className={task.status === 'done' ? 'task-editor__title task-editor__title--done' : 'task-editor__title'}>
      <Field label="Title" hideLabel>
        <TextInput
          value={title}
          placeholder="Task title"
          onChange={(event) => setTitle(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') event.currentTarget.blur();
          }}
          onBlur={() => {
            const trimmed = title.trim();
            if (trimmed && trimmed !== task.title) void save({ title: trimmed });
            else setTitle(task.title);
          }}
        />
      </Field>
      </div>

      <section className="task-editor__section" aria-labelledby="task-description">
        <h3 id="task-description" className="task-editor__heading">Description</h3>
        {editingDescription ? (
          <Field label="Description" hideLabel>
            <TextArea
              autoFocus
              rows={5}
              value={description}
              onChange={(event) => setDescription(event.target.value)}
              onBlur={() => {
                setEditingDescription(false);
                const next = description.trim() || null;
                if (next !== (task.description ?? null)) void save({ description: next });
              }}
            />
          </Field>
        ) : (
          <div
            role="button"
            tabIndex={0}
            className={`task-editor__description${task.description ? '' : ' task-editor__description--empty'}`}
            onClick={() => setEditingDescription(true)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                setEditingDescription(true);
              }
            }}
          >
            {task.description || 'Add a description...'}
          </div>
        )}
      </section>

      <section className="task-editor__section" aria-labelledby="task-properties">
        <h3 id="task-properties" className="task-editor__heading">Properties</h3>
        <div className="task-editor__grid">
          <Field label="Status">
            <Select
              value={task.status}
              onValueChange={(value) => void save({ status: value as TaskStatus })}
              options={TASK_STATUSES.map((status) => ({ value: status, label: STATUS_LABEL[status] }))}
            />
          </Field>
          <div className="task-editor__with-link">
            <Field label="Team">
              <Select
                value={task.team_id ?? NONE}
                placeholder="None"
                onValueChange={(value) => void save({ team_id: value === NONE ? null : value, work_type_id: null })}
                options={[{ value: NONE, label: 'No team' }, ...choices.teams.map((team) => ({ value: team.team_id, label: `${'  '.repeat(team.depth)}${teamLabel(team)}` }))]}
              />
            </Field>
            <WorkspaceLink to="/teams" className="task-editor__link">View teams</WorkspaceLink>
          </div>
          <Field label="Work type">
            <Select
              value={task.work_type_id ?? NONE}
              placeholder="None"
              disabled={!task.team_id}
              onValueChange={(value) => void save({ work_type_id: value === NONE ? null : value })}
              options={[{ value: NONE, label: 'No type' }, ...workTypes.map((type) => ({ value: type.work_type_id, label: type.name }))]}
            />
          </Field>
          <div className="task-editor__with-link">
            <Field label="Goal">
              <Select
                value={task.goal_id ?? NONE}
                placeholder="None"
                onValueChange={(value) => void save({ goal_id: value === NONE ? null : value })}
                options={[{ value: NONE, label: 'No goal' }, ...choices.goals.map((goal) => ({ value: goal.goal_id, label: `${'  '.repeat(goal.depth)}${goal.title}` }))]}
              />
            </Field>
            <WorkspaceLink to={task.goal_id ? `/goals?selected=${task.goal_id}` : '/goals'} className="task-editor__link">
              {task.goal_id ? 'Go to goal' : 'View all goals'}
            </WorkspaceLink>
          </div>
          <div className="task-editor__with-link">
            <Field label="Project">
              <Select
                value={task.project_id ?? NONE}
                placeholder="None"
                onValueChange={(value) => void save({ project_id: value === NONE ? null : value })}
                options={[{ value: NONE, label: 'No project' }, ...choices.projects.map((project) => ({ value: project.project_id, label: project.name }))]}
              />
            </Field>
            <WorkspaceLink to={task.project_id ? `/projects?selected=${task.project_id}` : '/projects'} className="task-editor__link">
              {task.project_id ? 'Go to project' : 'View all projects'}
            </WorkspaceLink>
          </div>
          <Field label="Estimate (min)">
            <TextInput
              type="number"
              min={1}
              placeholder="—"
              value={estimate}
              onChange={(event) => setEstimate(event.target.value)}
              onBlur={() => {
                const next = estimate.trim() === '' ? null : Math.max(1, Math.round(Number(estimate)));
                if (next !== null && Number.isNaN(next)) return setEstimate(task.estimated_duration_min?.toString() ?? '');
                if (next !== task.estimated_duration_min) void save({ estimated_duration_min: next });
              }}
            />
          </Field>
          <Field label="Hard deadline">
            <TextInput
              type="date"
              title="Hard deadline — past this date the task is overdue."
              value={localDayOf(task.due_date)}
              onChange={(event) => void save({ due_date: event.target.value ? endOfLocalDayIso(event.target.value) : null })}
            />
          </Field>
          <Field label="Soft target">
            <TextInput
              type="date"
              title="Soft target — slipping past this flags the task as behind, not overdue."
              value={task.target_date ?? ''}
              onChange={(event) => void save({ target_date: event.target.value || null })}
            />
          </Field>
        </div>
      </section>

      <TaskTypeFields task={task} onSave={(field_values) => save({ field_values })} />

      <dl className="task-editor__figures">
        <div>
          <dt>Time logged</dt>
          <dd>{formatDuration(task.time_logged_min)}</dd>
        </div>
        <div>
          <dt>Estimated</dt>
          <dd>{task.estimated_duration_min ? formatDuration(task.estimated_duration_min) : 'Not set'}</dd>
        </div>
        <div>
          <dt>Created</dt>
          <dd>{shortDate(task.created_at)}</dd>
        </div>
      </dl>

      {task.subtasks.length > 0 && (
        <section className="task-editor__section" aria-labelledby="task-subtasks">
          <h3 id="task-subtasks" className="task-editor__heading"> Subtasks</h3>
          <ul className="task-editor__list">
            {task.subtasks.map((subtask) => (
              <li key={subtask.task_id}>
                <WorkspaceLink to={`/tasks/${subtask.task_id}`} className="task-editor__row-link">
                  <span className="task-editor__key">{subtask.human_id}</span>
                  <span className={subtask.status === 'done' ? 'task-editor__title--done' : undefined}>{subtask.title}</span>
                  <span className="task-editor__status" style={{ color: STATUS_COLORS[subtask.status].text, background: STATUS_COLORS[subtask.status].background }}>
                    {statusWords(subtask.status)}
                  </span>
                </WorkspaceLink>
              </li>
            ))}
          </ul>
        </section>
      )}

      {sessions.length > 0 && (
        <section className="task-editor__section" aria-labelledby="task-sessions">
          <h3 id="task-sessions" className="task-editor__heading"> Sessions</h3>
          <WorkItemSessionList sessions={sessions} label="Sessions on this task" />
        </section>
      )}

      <NeededSkills entityType="task" entityId={task.task_id} sectionClassName="task-editor__section" headingClassName="task-editor__heading" />
      <AttachmentsBlock entityType="task" entityId={task.task_id} />
      <TaskRelationships task={task} tasks={choices.tasks} />
      <LinksBlock entityType="task" entityId={task.task_id} />
      <CommentsBlock entityType="task" entityId={task.task_id} />
      <TaskActivity taskId={task.task_id} />
    </div>
  );
}
