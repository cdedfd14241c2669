import { describe, expect, it } from 'vitest';
import { formatCountdown, formatDndLeft, isLowOnTime, isSprintDue, isSprintRunning, remainingSeconds, type FocusSprint } from './focus-math';

const start = Date.parse('2026-03-02T10:00:00.000Z');
const sprint = (extra: Partial<FocusSprint> = {}): FocusSprint => ({
  focus_sprint_id: 'f1', started_at: new Date(start).toISOString(), planned_minutes: 3, ended_at: null, ...extra,
});

describe('sprint arithmetic', () => {
  it('counts whole seconds left, rounding up, never below zero', () => {
    expect(remainingSeconds(sprint(), start)).toBe(180);
    expect(remainingSeconds(sprint(), start + 179_001)).toBe(1);
    expect(remainingSeconds(sprint(), start + 200_000)).toBe(0);
  });

  it('runs while unended with time left, and is due once time is up and it has no end', () => {
    expect(isSprintRunning(sprint(), start + 179_999)).toBe(true);
    expect(isSprintRunning(sprint(), start + 180_000)).toBe(false);
    expect(isSprintDue(sprint(), start + 180_000)).toBe(true);
    expect(isSprintDue(sprint({ ended_at: new Date(start + 180_000).toISOString() }), start + 181_000)).toBe(false);
    expect(isSprintRunning(sprint({ ended_at: new Date(start + 60_000).toISOString() }), start + 61_000)).toBe(false);
  });

  it('reads M:SS and turns low under a fifth of the plan', () => {
    expect([0, 9, 65, 600, 7200].map(formatCountdown)).toEqual(['0:00', '0:09', '1:05', '10:00', '120:00']);
    expect(isLowOnTime(sprint({ planned_minutes: 25 }), 300)).toBe(false);
    expect(isLowOnTime(sprint({ planned_minutes: 25 }), 299)).toBe(true);
  });

  it('reads the silent-mode time left', () => {
    const until = (minutes: number) => new Date(start + minutes * 60_000).toISOString();
    expect([formatDndLeft(until(30), start), formatDndLeft(until(60), start), formatDndLeft(until(960), start), formatDndLeft(until(95), start)]).toEqual(['30m', '1h', '16h', '1h 35m']);
  });
});
