import { useState } from 'react';
import { Button } from '../../core/ui/button';
import { Field, TextInput } from '../../core/ui/field';
import { ArrowLeft } from '../../core/ui/icons';
import { toLocalInputValue } from '../../core/time/local-date-time';
import { CUSTOM_CHOICE, defaultCustomTime, readCustomTime, relativeChoiceTime, REMINDER_PRESETS } from './reminder-presets';

export interface ReminderChoice {
  at: Date;
  /** The chosen entry's text, or "Custom time". */
  choice: string;
}

/** The list of reminder times with their relative times, and the custom date-time form behind "Custom time…". */
export function ReminderChooser({ heading, onChoose, busy }: { heading: string; onChoose: (choice: ReminderChoice) => void; busy?: boolean }) {
  const [custom, setCustom] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const now = new Date();

  if (custom !== null) {
    const submit = () => {
      const read = readCustomTime(custom, new Date());
      if ('error' in read) setError(read.error);
      else onChoose({ at: read.at, choice: CUSTOM_CHOICE });
    };
    return (
      <form
        className="reminder-chooser"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <p className="reminder-chooser__heading">Pick a date and time</p>
        <Field label="Date and time" hideLabel error={error}>
          <TextInput type="datetime-local" value={custom} onChange={(event) => setCustom(event.target.value)} autoFocus />
        </Field>
        <div className="reminder-chooser__foot">
          <Button size="sm" tone="ghost" icon={ArrowLeft} onClick={() => setCustom(null)}>
            Back
          </Button>
          <Button size="sm" tone="primary" type="submit" loading={busy}>
            Set reminder
          </Button>
        </div>
      </form>
    );
  }

  return (
    <div className="reminder-chooser">
      <p className="reminder-chooser__heading">{heading}</p>
      <ul className="reminder-chooser__list">
        {REMINDER_PRESETS.map((preset) => {
          const at = preset.at(now);
          return (
            <li key={preset.label}>
              <button type="button" className="reminder-chooser__option" disabled={busy} onClick={() => onChoose({ at, choice: preset.label })}>
                <span>{preset.label}</span>
                <span className="reminder-chooser__when">{relativeChoiceTime(at, now)}</span>
              </button>
            </li>
          );
        })}
        <li>
          <button
            type="button"
            className="reminder-chooser__option"
            disabled={busy}
            onClick={() => {
              setError(null);
              setCustom(toLocalInputValue(defaultCustomTime(new Date())));
            }}
          >
            <span>Custom time…</span>
          </button>
        </li>
      </ul>
    </div>
  );
}
