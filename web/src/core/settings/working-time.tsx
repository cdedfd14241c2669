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

/** The day's short and full names in a language (1 Monday … 7 Sunday); 2024-01-01 was a Monday. */
export function weekdayNames(locale: string): ReadonlyArray<[day: number, short: string, name: string]> {
  const format = (style: 'short' | 'long') => new Intl.DateTimeFormat(locale, { weekday: style, timeZone: 'UTC' });
  return WEEKDAYS.map(([day]) => {
    const date = new Date(Date.UTC(2024, 0, day));
    return [day, format('short').format(date), format('long').format(date)];
  });
}

type HoursFieldsProps = { start: string; end: string; onChange: (start: string, end: string) => void; startLabel?: string; endLabel?: string };

export function WorkingHoursFields({ start, end, onChange, startLabel = 'Start time', endLabel = 'End time' }: HoursFieldsProps) {
  return (
    <div className="settings-page__grid">
      <Field label={startLabel}>
        <TextInput type="time" placeholder="09:00" value={start} onChange={(event) => onChange(event.target.value, end)} />
      </Field>
      <Field label={endLabel}>
        <TextInput type="time" placeholder="17:00" value={end} onChange={(event) => onChange(start, event.target.value)} />
      </Field>
    </div>
  );
}

type DaysTogglesProps = { label: string; days: readonly number[]; onChange: (days: number[]) => void; names?: ReadonlyArray<[day: number, short: string, name: string]> };

export function WorkingDaysToggles({ label, days, onChange, names = WEEKDAYS }: DaysTogglesProps) {
  return (
    <div role="group" aria-label={label} className="settings-page__row">
      {names.map(([day, short, name]) => (
        <Button key={day} size="sm" tone={days.includes(day) ? 'primary' : 'secondary'} aria-pressed={days.includes(day)} aria-label={name} onClick={() => onChange(toggleDay(days, day))}>
          {short}
        </Button>
      ))}
    </div>
  );
}
