import { describe, expect, it } from 'vitest';
import { dateInZone } from '../../core/dates/local-dates';
import { dayBlocks, draggedEdge, editedSpan, exceedsCap, overlappedNeighbour } from './day-timeline';
import { formatSessionDuration, reviewFlag, sessionDurationMin, type ListedSession } from './session-rules';
import { durationLabel, listingQuery, rangeDates, rangeLabel, withChoice } from './sessions-filters';

const session = (fields: Partial<ListedSession>): ListedSession => ({
  session_id: 's', intent_text: 'Work', state: 'closed', started_at: '2026-03-02T08:30:00.000Z', closed_at: '2026-03-02T09:30:00.000Z', elapsed_seconds: 0, ...fields,
});
const NOW = Date.parse('2026-03-02T20:00:00.000Z');
const HOURS = { start: '09:00', end: '17:00' };

describe('session durations', () => {
  it('shows a closed 30-second session recorded as 0 minutes as "<1m"', () => {
    const s = session({ started_at: '2026-03-02T09:00:00.000Z', closed_at: '2026-03-02T09:00:30.000Z', actual_duration_min: 0 });
    expect(formatSessionDuration(sessionDurationMin(s, NOW))).toBe('<1m');
  });

  it('caps a closed zero-minute record under a minute even when its span is longer', () => {
    expect(sessionDurationMin(session({ actual_duration_min: 0 }), NOW)).toBe(0.99);
  });

  it('counts an open session to now and prefers the recorded minutes', () => {
    expect(sessionDurationMin(session({ closed_at: null, state: 'active', started_at: '2026-03-02T19:00:00.000Z' }), NOW)).toBe(60);
    expect(sessionDurationMin(session({ actual_duration_min: 42 }), NOW)).toBe(42);
  });
});

describe('review flags (working hours 09:00–17:00, UTC)', () => {
  it.each([
    ['08:30', '09:30', 'Session started outside your working hours (09:00–17:00). Check the time is correct.'],
    ['16:30', '17:30', 'Session ended outside your working hours (09:00–17:00). Check the time is correct.'],
    ['18:00', '19:00', null],
    ['10:00', '11:00', null],
    ['09:00', '09:45', null],
    ['16:45', '17:00', null],
  ])('%s–%s', (from, to, flag) => {
    const s = session({ started_at: `2026-03-02T${from}:00.000Z`, closed_at: `2026-03-02T${to}:00.000Z` });
    expect(reviewFlag(s, NOW, HOURS, 'UTC')).toBe(flag);
  });

  it('flags five hours as too long whatever the working hours, writing whole hours alone', () => {
    const s = session({ started_at: '2026-03-02T10:00:00.000Z', closed_at: '2026-03-02T15:00:00.000Z' });
    expect(reviewFlag(s, NOW, null, 'UTC')).toBe('Session is 5h — longer than 4 hours. Verify the time is accurate (you may have forgotten to stop it).');
    expect(reviewFlag({ ...s, actual_duration_min: 275 }, NOW, HOURS, 'UTC')).toMatch(/^Session is 4h 35m — /);
  });

  it('tests the ends in the user’s zone', () => {
    // 08:30 UTC is 09:30 in Berlin: both ends inside there.
    expect(reviewFlag(session({}), NOW, HOURS, 'Europe/Berlin')).toBeNull();
  });
});

describe('sessions address', () => {
  const params = (query: string) => new URLSearchParams(query);

  it('keeps a goal choice exclusive of the other goal keys', () => {
    const next = withChoice(params('goal_id=g1&no_goal=true&project_id=p1'), 'goal', { selection: 'none' });
    expect(next.toString()).toBe('project_id=p1&goal_selection=none');
    expect(withChoice(next, 'goal', { id: 'g2' }).toString()).toBe('project_id=p1&goal_id=g2');
  });

  it.each([
    ['today', '2026-03-04', '2026-03-04'],
    ['this_week', '2026-03-02', '2026-03-04'],
    ['last_7', '2026-02-26', '2026-03-04'],
    ['last_30', '2026-02-03', '2026-03-04'],
    ['this_month', '2026-03-01', '2026-03-04'],
  ] as const)('range %s is %s to %s', (preset, from, to) => {
    expect(rangeDates(preset, '2026-03-04', params(''))).toEqual({ from, to });
  });

  it('takes today from the user’s zone, so a Monday just after midnight in Berlin starts a new week', () => {
    const today = dateInZone(Date.parse('2026-03-01T23:30:00.000Z'), 'Europe/Berlin');
    expect(rangeDates('this_week', today, params(''))).toEqual({ from: '2026-03-02', to: '2026-03-02' });
    // The same instant is still Sunday in New York, whose week began the Monday before.
    expect(rangeDates('this_week', dateInZone(Date.parse('2026-03-01T23:30:00.000Z'), 'America/New_York'), params('')).from).toBe('2026-02-23');
  });

  it('labels custom ranges and duration bounds', () => {
    expect(rangeLabel('custom', params(''))).toBe('Pick dates');
    expect(rangeLabel('custom', params('from=2026-03-01&to=2026-03-01'))).toBe('2026-03-01');
    expect(rangeLabel('custom', params('from=2026-03-01'))).toBe('2026-03-01 → …');
    expect(durationLabel(params('min_duration_min=60&max_duration_min=240'))).toBe('1–4h');
    expect(durationLabel(params('min_duration_min=240'))).toBe('> 4h');
    expect(durationLabel(params('min_duration_min=30&max_duration_min=90'))).toBe('Duration ≥30m <90m');
  });

  it('sends every filter but the range and view, plus the range’s days and the page size', () => {
    const query = listingQuery(params('view=timeline&range=today&goal_selection=unset&needs_review=true&tag=x'), '2026-03-04', 'abc');
    expect(query).toBe('goal_selection=unset&needs_review=true&tag=x&from=2026-03-04&to=2026-03-04&limit=50&cursor=abc');
  });
});

describe('day timeline', () => {
  const dayStart = Date.parse('2026-03-02T00:00:00.000Z');
  const dayEnd = dayStart + 86_400_000;
  const blocks = dayBlocks(
    [
      session({ session_id: 'b', started_at: '2026-03-02T10:00:00.000Z', closed_at: '2026-03-02T11:00:00.000Z' }),
      session({ session_id: 'a', started_at: '2026-03-01T23:00:00.000Z', closed_at: '2026-03-02T09:00:00.000Z' }),
      session({ session_id: 'open', state: 'active', started_at: '2026-03-02T12:00:00.000Z', closed_at: null }),
    ],
    dayStart,
    dayEnd,
  );

  it('keeps only closed sessions, in order, clipped to the day', () => {
    expect(blocks.map((b) => [b.session.session_id, b.clippedStart, b.clippedEnd])).toEqual([['a', true, false], ['b', false, false]]);
    expect(blocks[0]!.startMs).toBe(dayStart);
  });

  it('asks about the previous block when the second block’s left edge is dragged into the first', () => {
    const newStart = draggedEdge(blocks[1]!, 'start', Date.parse('2026-03-02T08:30:00.000Z'), dayStart, dayEnd);
    expect(overlappedNeighbour(blocks, 1, 'start', newStart)?.session.session_id).toBe('a');
    expect(overlappedNeighbour(blocks, 1, 'start', Date.parse('2026-03-02T09:30:00.000Z'))).toBeNull();
  });

  it('keeps at least a minute and stays inside the day', () => {
    expect(draggedEdge(blocks[1]!, 'start', Date.parse('2026-03-02T12:00:00.000Z'), dayStart, dayEnd)).toBe(Date.parse('2026-03-02T10:59:00.000Z'));
    expect(draggedEdge(blocks[1]!, 'end', dayEnd + 3_600_000, dayStart, dayEnd)).toBe(dayEnd);
  });

  it('measures the cap on the whole session, not the clipped block', () => {
    // Session a began the evening before: moving its end to 11:01 makes 12 h 1 min.
    expect(exceedsCap(editedSpan(blocks[0]!, 'end', Date.parse('2026-03-02T11:01:00.000Z')))).toBe(true);
    expect(exceedsCap(editedSpan(blocks[0]!, 'end', Date.parse('2026-03-02T11:00:00.000Z')))).toBe(false);
  });
});
