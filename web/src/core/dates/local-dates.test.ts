import { describe, expect, it } from 'vitest';
import { formatMinutes } from './duration-format';
import { addDays, dateInZone, minuteOfDayInZone, mondayOf, zoneMidnightMs } from './local-dates';

describe('zone days', () => {
  it.each([
    // Berlin springs forward on 2026-03-29 (UTC+1 → UTC+2) and falls back on 2026-10-25.
    ['2026-03-29', 'Europe/Berlin', '2026-03-28T23:00:00.000Z'],
    ['2026-03-30', 'Europe/Berlin', '2026-03-29T22:00:00.000Z'],
    ['2026-10-25', 'Europe/Berlin', '2026-10-24T22:00:00.000Z'],
    ['2026-10-26', 'Europe/Berlin', '2026-10-25T23:00:00.000Z'],
    ['2026-03-08', 'America/New_York', '2026-03-08T05:00:00.000Z'],
    ['2026-03-09', 'America/New_York', '2026-03-09T04:00:00.000Z'],
    ['2026-01-01', 'Asia/Kolkata', '2025-12-31T18:30:00.000Z'],
  ])('local midnight of %s in %s is %s', (date, zone, instant) => {
    expect(new Date(zoneMidnightMs(date, zone)).toISOString()).toBe(instant);
  });

  it('reads the day and the minute of the day in the zone, not the device', () => {
    const at = Date.parse('2026-02-28T23:30:00.000Z');
    expect(dateInZone(at, 'Europe/Berlin')).toBe('2026-03-01');
    expect(dateInZone(at, 'America/Los_Angeles')).toBe('2026-02-28');
    expect(minuteOfDayInZone(at, 'Europe/Berlin')).toBe(30);
  });

  it('adds calendar days across month ends and finds Mondays', () => {
    expect(addDays('2026-02-28', 1)).toBe('2026-03-01');
    expect(addDays('2026-03-01', -1)).toBe('2026-02-28');
    expect(mondayOf('2026-03-01')).toBe('2026-02-23');
    expect(mondayOf('2026-03-02')).toBe('2026-03-02');
  });
});

describe('formatMinutes', () => {
  it.each([
    [0, '0m'], [-3, '0m'], [Number.NaN, '0m'], [25 / 60, '<1m'], [0.99, '<1m'], [1, '1m'], [59.4, '59m'],
    [59.6, '1h'], [90, '1h 30m'], [120, '2h'], [119.7, '2h'], [61, '1h 1m'],
  ])('%s minutes read %s', (minutes, text) => {
    expect(formatMinutes(minutes)).toBe(text);
  });
});
