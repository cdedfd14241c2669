// The goal side panel: loads the goal afresh and saves each edit with only the changed members; slider values
// wait 600 ms, other edits save at once carrying a waiting slider value.
import { useEffect, useMemo, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Chip } from '../../core/ui/badge';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { MoreHorizontal } from '../../core/ui/icons';
import { Menu, MenuItem } from '../../core/ui/menu';
import { Select } from '../../core/ui/select';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { Tooltip } from '../../core/ui/tooltip';
import type { Project, Team } from '../work-items/project-types';
import { endOfLocalDayIso, localDayOf, savedTime, shortDate } from '../work-items/work-item-format';
import { GoalSaver, type GoalPatch } from './goal-saver';
import { parentChoices } from './goal-tree';
import { capitalised, type Goal } from './goal-types';
import { KeyResults } from './key-results';

const NONE = '__none__';

export function GoalEditor({
  goalId, activeGoals, projects, teams, onChanged, onDelete,
}: {
  goalId: string;
  activeGoals: Goal[];
  projects: Project[];
  teams: Team[];
  onChanged(): void;
  onDelete(goal: Goal): void;
}) {
  const [goal, setGoal] = useState<Goal | null>(null);
  const [linked, setLinked] = useState<{ project_id: string; name: string; color: string | null }[]>([]);
  const [saving, setSaving] = useState(false);
  const [savedAt, setSavedAt] = useState<Date | null>(null);
  const [draft, setDraft] = useState<Record<string, string>>({});
  const [progress, setProgress] = useState<number | null>(null);
  const changed = useRef(onChanged);
  changed.current = onChanged;

  const load = async () => {
    const reply = await apiClient.get<{ data: Goal }>(`/goals/${encodeURIComponent(goalId)}`);
    setGoal(reply.data);
    setProgress(reply.data.progress_pct);
    setDraft({});
  };
  const loadProjects = async () => {
    try {
      setLinked((await apiClient.get<{ data: typeof linked }>(`/goals/${encodeURIComponent(goalId)}/projects`)).data);
    } catch {
      setLinked([]);
    }
  };

  const saver = useMemo(
    () =>
      new GoalSaver((patch: GoalPatch) => {
        setSaving(true);
        apiClient
          .patch<{ data: Goal }>(`/goals/${encodeURIComponent(goalId)}`, patch)
          .then((reply) => {
            setGoal(reply.data);
            setSavedAt(new Date());
            changed.current();
          })
          .catch(() => undefined)
          .finally(() => setSaving(false));
      }),
    [goalId],
  );

  useEffect(() => {
    void load().catch(() => setGoal(null));
    void loadProjects();
    return () => saver.flush();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [goalId]);

  if (!goal) return <p className="goal-editor__muted">Loading...</p>;

  const field = (name: keyof Goal) => draft[name] ?? (goal[name] === null || goal[name] === undefined ? '' : String(goal[name]));
  const setField = (name: keyof Goal, value: string) => setDraft((current) => ({ ...current, [name]: value }));
  const numberOrNull = (value: string) => (value.trim() === '' ? null : Number(value));
  const saveOnLeave = (name: keyof Goal, value: string | number | null) => {
    if (value !== goal[name]) saver.now({ [name]: value });
  };

  const linkProject = async (projectId: string) => {
    const project = projects.find((candidate) => candidate.project_id === projectId);
    if (!project) return;
    setLinked((current) => [...current, { project_id: project.project_id, name: project.name, color: project.color }]);
    try {
      await apiClient.post(`/goals/${encodeURIComponent(goalId)}/projects`, { project_id: projectId });
    } catch {
      await loadProjects();
    }
  };
  const unlinkProject = async (projectId: string) => {
    setLinked((current) => current.filter((project) => project.project_id !== projectId));
    try {
      await apiClient.delete(`/goals/${encodeURIComponent(goalId)}/projects/${encodeURIComponent(projectId)}`);
    } catch {
      await loadProjects();
    }
  };
  const setTeam = async (teamId: string, on: boolean) => {
    try {
      if (on) await apiClient.post(`/goals/${encodeURIComponent(goalId)}/team-assignments`, { team_id: teamId });
      else await apiClient.delete(`/goals/${encodeURIComponent(goalId)}/team-assignments/${encodeURIComponent(teamId)}`);
    } finally {
      await load();
    }
  };
  const setStatus = (status: Goal['status']) => saver.now({ status });

  const unlinkedProjects = projects.filter((project) => !linked.some((link) => link.project_id === project.project_id));
  const unassignedTeams = teams.filter((team) => !(goal.teams ?? []).some((assigned) => assigned.team_id === team.team_id));
  const parents = parentChoices(activeGoals, goal.goal_id);

  return (
    <div className="goal-editor">
      <div className="goal-editor__bar">
        <span className="goal-editor__saved" role="status">
          {saving ? 'Saving...' : savedAt ? `Saved ${savedTime(savedAt)}` : ''}
        </span>
        <Menu label="Actions" trigger={<Button size="sm" tone="ghost" icon={MoreHorizontal}>Actions</Button>}>
          {goal.status === 'active' ? (
            <>
              <MenuItem onSelect={() => setStatus('completed')}>Mark complete</MenuItem>
              <MenuItem onSelect={() => setStatus('cancelled')}>Cancel goal</MenuItem>
            </>
          ) : (
            <MenuItem onSelect={() => setStatus('active')}>Reactivate</MenuItem>
          )}
          <MenuItem tone="danger" onSelect={() => onDelete(goal)}>
            Delete goal
          </MenuItem>
        </Menu>
      </div>

      <Field label="Title">
        <TextInput
          value={field('title')}
          onChange={(event) => setField('title', event.target.value)}
          onBlur={() => {
            const title = field('title').trim();
            if (title && title !== goal.title) saver.now({ title });
            else setField('title', goal.title);
          }}
        />
      </Field>

      <div className="goal-editor__group">
        <span className="goal-editor__label">Projects</span>
        <div className="ui-chip-wrap">
          {linked.map((project) => (
            <Chip key={project.project_id} removeLabel="Remove project" onRemove={() => void unlinkProject(project.project_id)}>
              <span className="goal-editor__swatch" style={{ background: project.color ?? '#6C8664' }} aria-hidden="true" />
              <WorkspaceLink to={`/projects?selected=${project.project_id}`}>{project.name}</WorkspaceLink>
            </Chip>
          ))}
        </div>
        {projects.length === 0 ? (
          <p className="goal-editor__muted">No projects yet — create one on the Projects page.</p>
        ) : unlinkedProjects.length === 0 ? (
          <p className="goal-editor__muted">All projects are linked to this goal.</p>
        ) : (
          <Select
            label="Link a project"
            size="sm"
            value={undefined}
            placeholder={linked.length === 0 ? 'Link a project...' : '+ Add project...'}
            onValueChange={(value) => void linkProject(value)}
            options={unlinkedProjects.map((project) => ({ value: project.project_id, label: project.name }))}
          />
        )}
      </div>

      <div className="goal-editor__row">
        <Field label="Parent">
          <Select
            value={goal.parent_goal_id ?? NONE}
            onValueChange={(value) => saver.now({ parent_goal_id: value === NONE ? null : value })}
            options={[{ value: NONE, label: 'None (top-level)' }, ...parents.map((parent) => ({ value: parent.goal_id, label: `${' '.repeat(parent.depth * 2)}${parent.title}` }))]}
          />
        </Field>
        <WorkspaceLink to={goal.parent_goal_id ? `/goals?selected=${goal.parent_goal_id}` : '/goals'} className="goal-editor__link">
          {goal.parent_goal_id ? 'Go to parent goal' : 'View all goals'}
        </WorkspaceLink>
      </div>

      <div className="goal-editor__grid">
        <Field label="Target">
          <TextInput type="date" value={goal.target_date ?? ''} onChange={(event) => saver.now({ target_date: event.target.value || null })} />
        </Field>
        <Field label="Due">
          <TextInput type="date" value={localDayOf(goal.due_date)} onChange={(event) => saver.now({ due_date: event.target.value ? endOfLocalDayIso(event.target.value) : null })} />
        </Field>
        <Field label="Budget" hint={goal.weekly_budget_hours !== null ? 'hrs/week' : undefined}>
          <TextInput
            type="number"
            step={0.5}
            min={0}
            value={field('weekly_budget_hours')}
            onChange={(event) => setField('weekly_budget_hours', event.target.value)}
            onBlur={() => saveOnLeave('weekly_budget_hours', numberOrNull(field('weekly_budget_hours')))}
          />
        </Field>
      </div>

      <Field label="Mode">
        <Select
          value={goal.mode}
          onValueChange={(value) => saver.now({ mode: value })}
          options={[
            { value: 'simple', label: 'Simple — single measurement' },
            { value: 'okr', label: 'Objective & Key Results' },
          ]}
        />
      </Field>
      <Field label={<Tooltip content="Sessions under this goal count as this work type unless overridden."><span>Nature of work</span></Tooltip>}>
        <Select
          value={goal.default_work_mode}
          onValueChange={(value) => saver.now({ default_work_mode: value })}
          options={[
            { value: 'planned', label: 'Planned focus (planned)' },
            { value: 'reactive', label: 'Operational & support (reactive)' },
          ]}
        />
      </Field>

      {goal.mode === 'simple' ? (
        <>
          <Field label="Measure">
            <Select
              value={goal.achievement_type}
              onValueChange={(value) => saver.now({ achievement_type: value })}
              options={[
                { value: 'percentage', label: 'Percentage (manual)' },
                { value: 'boolean', label: 'Done / Not done' },
                { value: 'metric', label: 'Metric (value vs target)' },
                { value: 'auto_children', label: 'Auto from sub-goals' },
              ]}
            />
          </Field>
          <div className="goal-editor__group">
            <span className="goal-editor__label">Progress</span>
            {goal.achievement_type === 'percentage' && (
              <div className="goal-editor__slider">
                <input
                  type="range"
                  min={0}
                  max={100}
                  aria-label="Progress"
                  value={progress ?? 0}
                  onChange={(event) => {
                    const value = Number(event.target.value);
                    setProgress(value);
                    saver.slide({ progress_pct: value });
                  }}
                />
                <span>{progress ?? 0}%</span>
              </div>
            )}
            {goal.achievement_type === 'boolean' && (
              <ToggleGroup
                label="Progress"
                size="sm"
                value={goal.progress_pct === 100 ? 'done' : 'not'}
                onValueChange={(value) => value && saver.now({ progress_pct: value === 'done' ? 100 : 0 })}
                options={[
                  { value: 'not', label: 'Not done' },
                  { value: 'done', label: 'Done' },
                ]}
              />
            )}
            {goal.achievement_type === 'metric' && (
              <div className="goal-editor__grid">
                {(['metric_start', 'metric_target', 'metric_current'] as const).map((name) => (
                  <Field key={name} label={name === 'metric_start' ? 'Start' : name === 'metric_target' ? 'Target' : 'now:'}>
                    <TextInput
                      type="number"
                      value={field(name)}
                      onChange={(event) => setField(name, event.target.value)}
                      onBlur={() => saveOnLeave(name, numberOrNull(field(name)))}
                    />
                  </Field>
                ))}
                <span className="goal-editor__muted">{goal.progress_pct ?? 0}%</span>
              </div>
            )}
            {goal.achievement_type === 'auto_children' && <span>{goal.progress_pct ?? 0}% auto</span>}
          </div>
        </>
      ) : (
        <KeyResults goal={goal} onChanged={() => void load().then(() => changed.current())} />
      )}

      <div className="goal-editor__group">
        <div className="goal-editor__label-row">
          <span className="goal-editor__label">Description</span>
          <ToggleGroup
            label="Description format"
            size="sm"
            value={goal.description_content_type}
            onValueChange={(value) => value && saver.now({ description_content_type: value })}
            options={[
              { value: 'plain', label: 'Plain' },
              { value: 'markdown', label: 'Markdown' },
            ]}
          />
        </div>
        <Field label="Description" hideLabel>
          <TextArea
            rows={4}
            placeholder="Add a description..."
            value={field('description')}
            onChange={(event) => setField('description', event.target.value)}
            onBlur={() => {
              const next = field('description').trim() || null;
              if (next !== goal.description) saver.now({ description: next, description_content_type: goal.description_content_type });
            }}
          />
        </Field>
      </div>

      <div className="goal-editor__group">
        <span className="goal-editor__label">Teams</span>
        <div className="ui-chip-wrap">
          {(goal.teams ?? []).map((team) => (
            <Chip key={team.team_id} removeLabel={`Remove ${team.name}`} onRemove={() => void setTeam(team.team_id, false)}>
              {team.name}
            </Chip>
          ))}
        </div>
        {teams.length === 0 ? (
          <p className="goal-editor__muted">No teams yet — create one on the Teams page.</p>
        ) : unassignedTeams.length === 0 ? (
          <p className="goal-editor__muted">All teams are assigned to this goal.</p>
        ) : (
          <Select label="Add team" size="sm" value={undefined} placeholder="+ Add team..." onValueChange={(value) => void setTeam(value, true)} options={unassignedTeams.map((team) => ({ value: team.team_id, label: team.name }))} />
        )}
      </div>

      {(goal.assignees ?? []).length > 0 && (
        <div className="goal-editor__group">
          <span className="goal-editor__label">Assignees</span>
          <span>{goal.assignees!.map((assignee) => assignee.display_name).join(', ')}</span>
        </div>
      )}
      {goal.children.length > 0 && (
        <div className="goal-editor__group">
          <span className="goal-editor__label">Sub-goals</span>
          <ul className="goal-editor__list">
            {goal.children.map((child) => (
              <li key={child.goal_id}>
                {child.title} <span className="goal-editor__muted">{child.progress_pct ?? 0}% · {capitalised(child.status)}</span>
              </li>
            ))}
          </ul>
        </div>
      )}
      <div className="goal-editor__group">
        <span className="goal-editor__label">Goal hierarchy</span>
        <span>{[...(goal.ancestors ?? []).map((ancestor) => ancestor.title), goal.title].join(' › ')}</span>
      </div>
      <p className="goal-editor__muted">
        Created {shortDate(goal.created_at)}
        {goal.updated_at !== goal.created_at && ` · Updated ${shortDate(goal.updated_at)}`}
        {goal.closed_at && ` · Closed ${shortDate(goal.closed_at)}`}
      </p>
    </div>
  );
}

export function DeleteGoalDialog({ goal, onCancel, onConfirm }: { goal: Goal | null; onCancel(): void; onConfirm(goal: Goal): void }) {
  return (
    <Dialog
      open={goal !== null}
      onOpenChange={(open) => !open && onCancel()}
      size="sm"
      title={`Delete “${goal?.title ?? ''}”?`}
      description="All tasks associated with this goal will lose their goal reference. Sub-goals will become top-level goals."
      footer={
        <>
          <Button tone="ghost" onClick={onCancel}>
            Cancel
          </Button>
          <Button tone="danger" onClick={() => goal && onConfirm(goal)}>
            Delete goal
          </Button>
        </>
      }
    />
  );
}
