import { describe, expect, it } from 'vitest';
import { localDayRange } from './day-bounds.js';

describe('localDayRange', () => {
  it.each([
    ['2026-03-02', 'UTC', '2026-03-02T00:00:00.000Z', '2026-03-03T00:00:00.000Z'],
    ['2026-03-02', 'America/New_York', '2026-03-02T05:00:00.000Z', '2026-03-03T05:00:00.000Z'],
    // The day clocks spring forward is 23 hours long.
    ['2026-03-08', 'America/New_York', '2026-03-08T05:00:00.000Z', '2026-03-09T04:00:00.000Z'],
    ['2026-03-02', 'Asia/Kolkata', '2026-03-01T18:30:00.000Z', '2026-03-02T18:30:00.000Z'],
  ])('%s in %s runs from %s to %s', (date, zone, from, to) => {
    expect(localDayRange(date, zone)).toEqual({ from, to });
  });
});
