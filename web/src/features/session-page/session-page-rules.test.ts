import { describe, expect, it } from 'vitest';
import { editRequest, endOfLocalDay, entryLength, formFrom, NOT_DECIDED, workModeOf, workingTime, type SessionDetail } from './session-page-rules';

const base: SessionDetail = { session_id: 's', intent_text: 'Work', state: 'closed', started_at: '2026-03-02T09:00:00.000Z', closed_at: '2026-03-02T09:45:00.000Z', elapsed_seconds: 0 };

describe('session page readings', () => {
  it('reads working time from tracked seconds, else the closed span, else in progress', () => {
    expect(workingTime({ ...base, elapsed_seconds: 59 })).toBe('<1m');
    expect(workingTime({ ...base, elapsed_seconds: 5400 })).toBe('1h 30m');
    expect(workingTime(base)).toBe('45m');
    expect(workingTime({ ...base, closed_at: null, state: 'active' })).toBe('In progress');
  });

  it('treats a session without goal or work type as operational', () => {
    expect(workModeOf(base)).toBe('reactive');
    expect(workModeOf({ ...base, goal_id: 'g' })).toBe('planned');
    expect(workModeOf({ ...base, goal_id: 'g', work_type: 'reactive' })).toBe('reactive');
  });

  it.each([
    [{ started_at: base.started_at, ended_at: null }, 'running'],
    [{ started_at: base.started_at, ended_at: base.started_at }, '0m'],
    [{ started_at: base.started_at, ended_at: '2026-03-02T09:00:20.000Z' }, '<1m'],
    [{ started_at: base.started_at, ended_at: '2026-03-02T09:12:40.000Z' }, '13m'],
  ])('entry %j lasts %s', (entry, text) => {
    expect(entryLength(entry)).toBe(text);
  });
});

describe('edit dialog', () => {
  it('fills goal and project from the id, the "none" choice or not decided', () => {
    const form = formFrom({ ...base, goal_selection: 'none', project_id: 'p1', user_tags: ['a', 'b'], due_date: '2026-03-05T22:59:59.000Z' });
    expect(form).toMatchObject({ goal: '', project: 'p1', tags: 'a, b', hardDeadline: '2026-03-05' });
    expect(formFrom(base).goal).toBe(NOT_DECIDED);
  });

  it('sends none as null with the flag set, and not decided as null without it', () => {
    const none = editRequest({ ...formFrom(base), goal: '' });
    expect(none).toMatchObject({ goal_id: null, goal_none: true });
    const undecided = editRequest({ ...formFrom(base), goal: NOT_DECIDED, tags: ' x, ,y ', estimate: '0', closingNote: '  ' });
    expect(undecided).toMatchObject({ goal_id: null, goal_none: false, user_tags: ['x', 'y'], estimated_duration_min: null, closing_note: null });
  });

  it('sends a hard deadline as the local day’s 23:59:59', () => {
    const instant = new Date(endOfLocalDay('2025-03-01'));
    expect([instant.getFullYear(), instant.getMonth(), instant.getDate(), instant.getHours(), instant.getMinutes(), instant.getSeconds()]).toEqual([2025, 2, 1, 23, 59, 59]);
    expect(editRequest({ ...formFrom(base), hardDeadline: '2025-03-01' }).due_date).toBe(instant.toISOString());
  });
});
