import { describe, expect, it } from 'vitest';
import { defaultCustomTime, readCustomTime, relativeChoiceTime, REMINDER_PRESETS, reminderSetText } from './reminder-presets';

const preset = (label: string) => REMINDER_PRESETS.find((p) => p.label === label)!;
const local = (y: number, mo: number, d: number, h = 0, mi = 0) => new Date(y, mo - 1, d, h, mi);

describe('reminder presets', () => {
  it('lists the choices in order', () => {
    expect(REMINDER_PRESETS.map((p) => p.label)).toEqual([
      'In 20 minutes', 'In 1 hour', 'In 3 hours', 'Tomorrow morning (9am)', 'Tomorrow afternoon (1pm)', 'Next Monday (9am)',
    ]);
  });

  it.each([
    ['a Sunday', local(2026, 3, 1, 15, 30), local(2026, 3, 2, 9)],
    ['a Monday', local(2026, 3, 2, 8, 0), local(2026, 3, 9, 9)],
    ['a Saturday', local(2026, 3, 7, 23, 59), local(2026, 3, 9, 9)],
    ['a Tuesday', local(2026, 3, 3, 10, 0), local(2026, 3, 9, 9)],
  ])('"Next Monday (9am)" on %s', (_day, now, expected) => {
    expect(preset('Next Monday (9am)').at(now)).toEqual(expected);
  });

  it('places tomorrow’s choices at 9:00 and 13:00, across a month end', () => {
    const now = local(2026, 3, 31, 22, 10);
    expect(preset('Tomorrow morning (9am)').at(now)).toEqual(local(2026, 4, 1, 9));
    expect(preset('Tomorrow afternoon (1pm)').at(now)).toEqual(local(2026, 4, 1, 13));
    expect(preset('In 3 hours').at(now)).toEqual(local(2026, 4, 1, 1, 10));
  });
});

describe('custom time', () => {
  it.each([
    [local(2026, 3, 2, 9, 15), local(2026, 3, 2, 18)],
    [local(2026, 3, 2, 17, 59), local(2026, 3, 2, 18)],
    [local(2026, 3, 2, 18, 0), local(2026, 3, 2, 19)],
    [local(2026, 3, 2, 18, 40), local(2026, 3, 2, 19)],
    [local(2026, 3, 2, 23, 30), local(2026, 3, 3, 0)],
  ])('at %s starts at %s', (now, expected) => {
    expect(defaultCustomTime(now)).toEqual(expected);
  });

  it('refuses malformed and past times', () => {
    const now = local(2026, 3, 2, 12);
    expect(readCustomTime('', now)).toEqual({ error: 'Invalid date/time' });
    expect(readCustomTime('2026-02-30T10:00', now)).toEqual({ error: 'Invalid date/time' });
    expect(readCustomTime('2026-03-02T12:00', now)).toEqual({ error: 'Pick a time in the future' });
    expect(readCustomTime('2026-03-02T12:05', now)).toEqual({ at: local(2026, 3, 2, 12, 5) });
  });
});

describe('texts', () => {
  it('reads relative times in minutes, hours and minutes, or a date', () => {
    const now = local(2026, 3, 2, 12);
    expect(relativeChoiceTime(local(2026, 3, 2, 12, 0), now)).toBe('in 1m');
    expect(relativeChoiceTime(local(2026, 3, 2, 12, 20), now)).toBe('in 20m');
    expect(relativeChoiceTime(local(2026, 3, 2, 15, 0), now)).toBe('in 3h');
    expect(relativeChoiceTime(local(2026, 3, 2, 13, 5), now)).toBe('in 1h 5m');
    expect(relativeChoiceTime(local(2026, 3, 9, 9), now)).not.toMatch(/^in /);
  });

  it('names the item in the confirmation only when it has a label', () => {
    expect(reminderSetText('Fix login', 'In 1 hour')).toBe('Reminder set for "Fix login" — In 1 hour');
    expect(reminderSetText(null, 'Custom time')).toBe('Reminder set — Custom time');
  });
});
