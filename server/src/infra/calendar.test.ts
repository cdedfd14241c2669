import { describe, expect, it } from 'vitest';
import { isCalendarDate, isCalendarDateTime } from './calendar.js';

describe('isCalendarDate', () => {
  it.each(['2026-03-02', '2024-02-29', '2000-02-29', '0001-01-01', '2026-12-31'])('accepts %s', (date) => {
    expect(isCalendarDate(date)).toBe(true);
  });
  it.each(['2024-13-45', '0000-00-00', '2023-02-29', '1900-02-29', '2026-04-31', '2026-00-10', '2026-1-2', '2026-03-02T10:00:00Z', ''])(
    'refuses %s',
    (date) => {
      expect(isCalendarDate(date)).toBe(false);
    },
  );
});

describe('isCalendarDateTime', () => {
  it.each(['2026-03-02T10:00:00Z', '2026-03-02T10:00:00.123Z', '2026-03-02T23:59:59+05:30', '2024-02-29T00:00Z'])('accepts %s', (text) => {
    expect(isCalendarDateTime(text)).toBe(true);
  });
  it.each(['2024-13-45T00:00:00Z', '0000-00-00T00:00:00Z', '2026-03-02T24:00:00Z', '2026-03-02T10:60:00Z', '2026-03-02T10:00:00', '2026-03-02', '2026-03-02T10:00:00+25:00'])(
    'refuses %s',
    (text) => {
      expect(isCalendarDateTime(text)).toBe(false);
    },
  );
});
