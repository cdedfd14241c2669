// The closed state's fields: how the work went, a note, the plate item, goal, project, tags, estimate and target.
import type { NamedOption } from './session-api';
import { NOTE_MAX_LENGTH, type StopDetailsForm } from './stop-details';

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

export function StopDetailsFields(props: StopDetailsFieldsProps) {
  const { form, onChange: update, plateDone, onPlateDoneChange } = props;
  return (
    <>
      <p className="stop-dialog-summary">{props.summary}</p>

      <fieldset>
        <legend>How was this work?</legend>
        <label>
          <input
            type="radio"
            name="work-mode"
            checked={form.workMode === 'planned'}
            onChange={() => update({ workMode: 'planned' })}
          />
          Planned focus
        </label>
        <label>
          <input
            type="radio"
            name="work-mode"
            checked={form.workMode === 'reactive'}
            onChange={() => update({ workMode: 'reactive' })}
          />
          Operational & support
        </label>
      </fieldset>

      <textarea
        aria-label="Closing note"
        placeholder="What did you accomplish?"
        rows={2}
        maxLength={NOTE_MAX_LENGTH}
        autoFocus
        value={form.note}
        onChange={(event) => update({ note: event.target.value })}
      />

      {props.plateItemLinked && (
        <fieldset>
          <legend>Plate item</legend>
          <label>
            <input type="radio" name="plate" checked={!plateDone} onChange={() => onPlateDoneChange(false)} />
            More to do <small>Stays on your plate</small>
          </label>
          <label>
            <input type="radio" name="plate" checked={plateDone} onChange={() => onPlateDoneChange(true)} />
            Done — check it off <small>Plate item will be completed</small>
          </label>
        </fieldset>
      )}

      <label>
        Goal
        <select value={props.goalValue} onChange={(event) => update({ goalTouched: true, goalId: event.target.value })}>
          <option value="">None (reactive)</option>
          {props.goals.map((goal) => (
            <option key={goal.id} value={goal.id}>
              {goal.label}
            </option>
          ))}
        </select>
      </label>
      <label>
        Project
        <select value={form.projectId} onChange={(event) => update({ projectTouched: true, projectId: event.target.value })}>
          <option value="">None</option>
          {props.projects.map((project) => (
            <option key={project.id} value={project.id}>
              {project.label}
            </option>
          ))}
        </select>
      </label>
      <label>
        Tags (comma-separated)
        <input
          placeholder="e.g. auth, backend, bugfix"
          value={form.tags}
          onChange={(event) => update({ tags: event.target.value })}
        />
      </label>
      <label>
        Estimated time (min)
        <input
          type="number"
          min={1}
          placeholder="e.g. 120"
          value={form.estimate}
          onChange={(event) => update({ estimate: event.target.value })}
        />
      </label>
      <label>
        Target completion
        <input
          type="date"
          value={form.targetCompletion}
          onChange={(event) => update({ targetCompletion: event.target.value })}
        />
      </label>
    </>
  );
}
