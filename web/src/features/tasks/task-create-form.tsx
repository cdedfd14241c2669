// Creating a task inline: a title (pasted files attach to it) and the team, work type, goal and project, whose
// choices become the defaults of the next task created while the page lives.
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../core/ui/button';
import { TextInput } from '../../core/ui/field';
import { Paperclip } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { teamLabel, type Project, type Team, type WorkType } from '../work-items/project-types';
import { createTask, fetchWorkTypes, uploadTaskFiles } from '../work-items/work-items-api';
import { FieldControl, fieldsFor, firstMissing, requiredMessage, useTypeFields } from '../work-items/work-type-fields';

const NONE = '__none__';

export interface CreateDefaults {
  teamId: string | null;
  workTypeId: string | null;
  goalId: string | null;
  projectId: string | null;
}

// The last choices survive the form closing, for as long as the page module lives.
let lastChoices: CreateDefaults = { teamId: null, workTypeId: null, goalId: null, projectId: null };

/** The work type preselected for a team: its default type, else its first. */
export function preselectedWorkType(types: WorkType[]): string | null {
  return (types.find((type) => type.is_default) ?? types[0])?.work_type_id ?? null;
}

export function TaskCreateForm({
  goals, projects, teams, onClose, onCreated,
}: {
  goals: { goal_id: string; title: string; depth: number }[];
  projects: Project[];
  teams: Team[];
  onClose(): void;
  onCreated(): void;
}) {
  const [title, setTitle] = useState('');
  const [choices, setChoices] = useState<CreateDefaults>(() => ({ ...lastChoices, teamId: teams.length === 1 ? teams[0]!.team_id : lastChoices.teamId }));
  const [workTypes, setWorkTypes] = useState<WorkType[]>([]);
  const [files, setFiles] = useState<File[]>([]);
  const [saving, setSaving] = useState(false);
  const [values, setValues] = useState<Record<string, string>>({});
  const [missing, setMissing] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const workTypeId = choices.teamId ? choices.workTypeId : null;
  const typeFields = fieldsFor(useTypeFields(choices.teamId, workTypeId), 'create');

  useEffect(() => input.current?.focus(), []);
  useEffect(() => {
    if (!choices.teamId) return setWorkTypes([]);
    let live = true;
    void fetchWorkTypes(choices.teamId).then((types) => {
      if (!live) return;
      setWorkTypes(types);
      setChoices((current) => (types.some((type) => type.work_type_id === current.workTypeId) ? current : { ...current, workTypeId: preselectedWorkType(types) }));
    });
    return () => {
      live = false;
    };
  }, [choices.teamId]);

  const submit = async () => {
    const trimmed = title.trim();
    if (!trimmed || saving) return;
    const unfilled = firstMissing(typeFields, values);
    setMissing(unfilled?.field_key ?? null);
    if (unfilled) return;
    const filled = Object.fromEntries(typeFields.map((field) => [field.field_key, (values[field.field_key] ?? '').trim()]).filter(([, value]) => value));
    setSaving(true);
    try {
      const task = await createTask({
        title: trimmed,
        ...(choices.goalId ? { goal_id: choices.goalId } : {}),
        ...(choices.projectId ? { project_id: choices.projectId } : {}),
        ...(choices.teamId ? { team_id: choices.teamId } : {}),
        ...(workTypeId ? { work_type_id: workTypeId } : {}),
        ...(Object.keys(filled).length ? { field_values: filled } : {}),
      });
      if (files.length) await uploadTaskFiles(task.task_id, files);
      lastChoices = choices;
      onCreated();
    } catch {
      // The title stays; the API client has shown why.
    } finally {
      setSaving(false);
    }
  };

  const pick = (key: keyof CreateDefaults) => (value: string) => setChoices((current) => ({ ...current, [key]: value === NONE ? null : value }));

  return (
    <div className="task-create" role="group" aria-label="New task">
      <TextInput
        ref={input}
        aria-label="Task title"
        value={title}
        placeholder="Task title... (Enter to create, Esc to cancel — paste to attach files)"
        onChange={(event) => setTitle(event.target.value)}
        onPaste={(event) => {
          const pasted = [...event.clipboardData.files];
          if (pasted.length) {
            event.preventDefault();
            setFiles((current) => [...current, ...pasted]);
          }
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter') void submit();
          if (event.key === 'Escape') onClose();
        }}
      />
      <div className="task-create__pickers">
        {teams.length === 1 ? (
          <span className="task-create__team">{teamLabel(teams[0]!)}</span>
        ) : teams.length > 1 ? (
          <Select
            label="Team"
            size="sm"
            value={choices.teamId ?? undefined}
            placeholder="Select team"
            onValueChange={(value) => setChoices((current) => ({ ...current, teamId: value === NONE ? null : value, workTypeId: null }))}
            options={[{ value: NONE, label: 'Default' }, ...teams.map((team) => ({ value: team.team_id, label: `${'  '.repeat(team.depth)}${teamLabel(team)}` }))]}
          />
        ) : null}
        {workTypes.length > 1 && (
          <Select label="Type" size="sm" value={choices.workTypeId ?? undefined} onValueChange={pick('workTypeId')} options={workTypes.map((type) => ({ value: type.work_type_id, label: type.name }))} />
        )}
        <Select
          label="Goal"
          size="sm"
          value={choices.goalId ?? NONE}
          onValueChange={pick('goalId')}
          options={[{ value: NONE, label: 'None' }, ...goals.map((goal) => ({ value: goal.goal_id, label: `${'  '.repeat(goal.depth)}${goal.title}` }))]}
        />
        <Select
          label="Project"
          size="sm"
          value={choices.projectId ?? NONE}
          onValueChange={pick('projectId')}
          options={[{ value: NONE, label: 'None' }, ...projects.map((project) => ({ value: project.project_id, label: project.name }))]}
        />
        {files.length > 0 && (
          <span className="task-create__files">
            <Paperclip size={14} aria-hidden="true" /> {files.length} {files.length === 1 ? 'file' : 'files'}
          </span>
        )}
        <Button size="sm" tone="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button size="sm" tone="primary" disabled={!title.trim()} onClick={() => void submit()}>
          {saving ? '...' : 'Create'}
        </Button>
      </div>
      {typeFields.length > 0 && (
        <div className="task-create__fields" role="group" aria-label="Work type fields">
          {typeFields.map((field) => (
            <FieldControl
              key={field.field_key}
              field={field}
              size="sm"
              value={values[field.field_key] ?? ''}
              error={missing === field.field_key ? requiredMessage(field) : null}
              onChange={(value) => {
                setValues((current) => ({ ...current, [field.field_key]: value }));
                if (missing === field.field_key && value.trim()) setMissing(null);
              }}
            />
          ))}
        </div>
      )}
    </div>
  );
}
