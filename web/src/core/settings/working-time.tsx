import { Button } from '../ui/button';
import { Field, TextInput } from '../ui/field';

export const WEEKDAYS: ReadonlyArray<[day: number, short: string, name: string]> = [
  [1, 'Mon', 'Monday'],
  [2, 'Tue', 'Tuesday'],
  [3, 'Wed', 'Wednesday'],
  [4, 'Thu', 'Thursday'],
  [5, 'Fri', 'Friday'],
  [6, 'Sat', 'Saturday'],
  [7, 'Sun', 'Sunday'],
];

/** The days with `day` switched on or off, kept once each in ascending order (1 Monday … 7 Sunday). */
export function toggleDay(days: readonly number[], day: number): number[] {
  const next = days.includes(day) ? days.filter((each) => each !== day) : [...days, day];
  return [...new Set(next)].sort((a, b) => a - b);
}

/** "" for an empty time field becomes null, as the server stores "not set". */
export const timeOrNull = (value: string): string | null => (value.trim() === '' ? null : value);

export function WorkingHoursFields({ start, end, onChange }: { start: string; end: string; onChange: (start: string, end: string) => void }) {
  return (
    <div className="settings-page__grid">
      <Field label="Start time">
        <TextInput type="time" placeholder="09:00" value={start} onChange={(event) => onChange(event.target.value, end)} />
      </Field>
      <Field label="End time">
        <TextInput type="time" placeholder="17:00" value={end} onChange={(event) => onChange(start, event.target.value)} />
      </Field>
    </div>
  );
}

export function WorkingDaysToggles({ label, days, onChange }: { label: string; days: readonly number[]; onChange: (days: number[]) => void }) {
  return (
    <div role="group" aria-label={label} className="settings-page__row">
      {WEEKDAYS.map(([day, short, name]) => (
        <Button key={day} size="sm" tone={days.includes(day) ? 'primary' : 'secondary'} aria-pressed={days.includes(day)} aria-label={name} onClick={() => onChange(toggleDay(days, day))}>
          {short}
        </Button>
      ))}
    </div>
  );
}
