import { expect, it } from 'vitest';
import { focusTime } from './focus-time';

const meeting = (hours: number) => ({
  entity_type: 'calendar_event',
  event_starts_at: '2026-03-02T09:00:00.000Z',
  event_ends_at: new Date(Date.parse('2026-03-02T09:00:00.000Z') + hours * 3_600_000).toISOString(),
});

it.each([
  [5, true, '5.0h in meetings — only 3.0h focus time left today'],
  [4.5, false, '3.5h focus · 4.5h meetings'],
])('%s hours of meetings in an 8-hour day: heavy %s', (hours, heavy, text) => {
  expect(focusTime([meeting(hours)], 480)).toMatchObject({ heavy, text });
});

it('takes 8 hours when the working day is unknown and never goes below 0', () => {
  expect(focusTime([meeting(10)], null).text).toBe('10.0h in meetings — only 0.0h focus time left today');
});
