import { describe, expect, it } from 'vitest';
import { DEFAULT_CHOICE } from '../../core/settings/setting-choices';
import { toggleDay } from '../../core/settings/working-time';
import { celebrationChange, celebrationChoice, formFromRecord, profilePayload, type ProfileRecord } from './profile-form';

const RECORD: ProfileRecord = {
  display_name: 'Ana Ruiz',
  email: 'ana@example.com',
  role: 'owner',
  locale: null,
  timezone: 'Europe/Madrid',
  working_hours_start: '09:00',
  working_hours_end: '17:00',
  avatar_url: null,
};

describe('profile save', () => {
  it('sends the whole record: unset language and privacy as null, cleared hours as null', () => {
    const form = { ...formFromRecord(RECORD), hoursStart: '', hoursEnd: '  ', displayName: ' Ana ' };
    expect(profilePayload(form)).toEqual({
      display_name: 'Ana',
      locale: null,
      timezone: 'Europe/Madrid',
      first_day_of_week: 7,
      show_activity_to_team: true,
      default_session_visibility: null,
      working_hours_start: null,
      working_hours_end: null,
      working_days: [],
      plate_capacity: 25,
    });
  });

  it('reads and saves 25 for a record without a plate limit', () => {
    expect(profilePayload(formFromRecord({ ...RECORD, plate_capacity: null })).plate_capacity).toBe(25);
  });

  it('keeps working days ascending: Sunday then Monday toggled on are stored as 1 before 7', () => {
    const days = toggleDay(toggleDay([], 7), 1);
    expect(profilePayload({ ...formFromRecord(RECORD), workingDays: days }).working_days).toEqual([1, 7]);
    expect(toggleDay([1, 3, 7], 3)).toEqual([1, 7]);
  });

  it('sends a chosen language and privacy as they are', () => {
    const form = { ...formFromRecord(RECORD), locale: 'es-MX', sessionVisibility: 'busy' };
    expect(profilePayload(form)).toMatchObject({ locale: 'es-MX', default_session_visibility: 'busy' });
    expect(formFromRecord(RECORD).locale).toBe(DEFAULT_CHOICE);
  });
});

describe('celebrations', () => {
  it('"Hidden for today" at 23:00 lasts one hour, then celebrations show again', () => {
    const at2300 = new Date(2026, 2, 2, 23, 0, 0);
    const prefs = celebrationChange('today', at2300);
    expect(celebrationChoice(prefs, at2300.getTime())).toBe('today');
    expect(celebrationChoice(prefs, new Date(2026, 2, 3, 0, 0, 0).getTime())).toBe('always');
  });

  it('reads "never" and "always" with no mute', () => {
    expect(celebrationChoice(celebrationChange('never', new Date()), Date.now())).toBe('never');
    expect(celebrationChoice({}, Date.now())).toBe('always');
  });
});
