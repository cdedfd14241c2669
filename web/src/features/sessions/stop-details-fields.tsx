// The closed state's fields: how the work went, a note, the plate item, goal, project, tags, estimate and target.
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { RadioGroup } from '../../core/ui/radio-group';
import { Select } from '../../core/ui/select';
import type { NamedOption } from './session-api';
import { NOTE_MAX_LENGTH, type StopDetailsForm, type WorkMode } from './stop-details';

interface StopDetailsFieldsProps {
  summary: string;
  form: StopDetailsForm;
  onChange(changes: Partial<StopDetailsForm>): void;
  /** The goal the select shows: the chosen one once touched, else the session's. */
  goalValue: string;
  goals: NamedOption[];
  projects: NamedOption[];
  plateItemLinked: boolean;
  plateDone: boolean;
  onPlateDoneChange(done: boolean): void;
}

// The select's value for "no goal / no project" (an empty value cannot be an option).
const NONE = 'none';

const WORK_MODES = [
  { value: 'planned', label: 'Planned focus' },
  { value: 'reactive', label: 'Operational & support' },
];

const PLATE_OUTCOMES = [
  { value: 'more', label: 'More to do', hint: 'Stays on your plate' },
  { value: 'done', label: 'Done — check it off', hint: 'Plate item will be completed' },
];

function choices(noneLabel: string, options: NamedOption[]) {
  return [{ value: NONE, label: noneLabel }, ...options.map((option) => ({ value: option.id, label: option.label }))];
}

export function StopDetailsFields(props: StopDetailsFieldsProps) {
  const { form, onChange: update, plateDone, onPlateDoneChange } = props;
  return (
    <>
      <p className="stop-dialog-summary">{props.summary}</p>

      <RadioGroup
        label="How was this work?"
        orientation="horizontal"
        value={form.workMode}
        onValueChange={(value) => update({ workMode: value as WorkMode })}
        options={WORK_MODES}
      />

      <Field label="Closing note" hideLabel>
        <TextArea
          placeholder="What did you accomplish?"
          rows={2}
          maxLength={NOTE_MAX_LENGTH}
          autoFocus
          value={form.note}
          onChange={(event) => update({ note: event.target.value })}
        />
      </Field>

      {props.plateItemLinked && (
        <RadioGroup
          label="Plate item"
          value={plateDone ? 'done' : 'more'}
          onValueChange={(value) => onPlateDoneChange(value === 'done')}
          options={PLATE_OUTCOMES}
        />
      )}

      <div className="stop-dialog-grid">
        <Field label="Goal">
          <Select
            value={props.goalValue || NONE}
            onValueChange={(value) => update({ goalTouched: true, goalId: value === NONE ? '' : value })}
            options={choices('None (reactive)', props.goals)}
          />
        </Field>
        <Field label="Project">
          <Select
            value={form.projectId || NONE}
            onValueChange={(value) => update({ projectTouched: true, projectId: value === NONE ? '' : value })}
            options={choices('None', props.projects)}
          />
        </Field>
        <Field label="Tags (comma-separated)">
          <TextInput placeholder="e.g. auth, backend, bugfix" value={form.tags} onChange={(event) => update({ tags: event.target.value })} />
        </Field>
        <Field label="Estimated time (min)">
          <TextInput type="number" min={1} placeholder="e.g. 120" value={form.estimate} onChange={(event) => update({ estimate: event.target.value })} />
        </Field>
        <Field label="Target completion">
          <TextInput type="date" value={form.targetCompletion} onChange={(event) => update({ targetCompletion: event.target.value })} />
        </Field>
      </div>
    </>
  );
}
