import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatElapsed, formatTrackedMinutes, formatWorkedMinutes } from './session-format';
import { claimCue, detectServerChange, type SessionTransition } from './server-change-detection';
import type { SessionRecord } from './session-types';
import { buildStartRequest } from './start-request';
import { buildStopDetailsPatch, emptyStopDetails, initialWorkMode } from './stop-details';

const NOW = Date.parse('2026-03-02T10:00:00Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;

function makeSession(overrides: Partial<SessionRecord> = {}): SessionRecord {
  return {
    session_id: 's-new',
    intent_text: 'Write the report',
    state: 'active',
    started_at: ago(3 * MIN),
    elapsed_seconds: 180,
    pauses: [],
    source: 'timer',
    ...overrides,
  };
}

describe('start request', () => {
  it.each([
    [
      'text with empty tags and absent ids',
      { kind: 'text', text: 'Fix login', user_tags: [], goal_id: null, estimated_duration_min: 30 } as const,
      { intent_text: 'Fix login', source: 'timer', estimated_duration_min: 30 },
    ],
    [
      'plate item',
      {
        kind: 'plate_item',
        item: { plate_item_id: 'p1', title: 'Review PR', goal_id: 'g1', project_id: null, linked_task_id: 't9' },
      } as const,
      { intent_text: 'Review PR', source: 'timer', plate_item_id: 'p1', origin_source: 'plate', origin_ref: 'p1', goal_id: 'g1', task_id: 't9' },
    ],
    [
      'earlier session',
      { kind: 'session', session_id: 'old', intent_text: 'Again', user_tags: ['a'], project_id: 'pr' } as const,
      { intent_text: 'Again', source: 'timer', origin_session_id: 'old', user_tags: ['a'], project_id: 'pr' },
    ],
    [
      'task',
      { kind: 'task', task: { task_id: 't1', title: 'Ship it', goal_id: 'g', project_id: 'p' } } as const,
      { intent_text: 'Ship it', source: 'timer', task_id: 't1', origin_source: 'task', origin_ref: 't1', goal_id: 'g', project_id: 'p' },
    ],
  ])('maps a %s', (_, source, body) => {
    expect(buildStartRequest(source)).toEqual(body);
  });
});

describe('time texts', () => {
  it.each([
    [0, '1m'],
    [59, '59m'],
    [60, '1h'],
    [65, '1h 5m'],
    [125, '2h 5m'],
  ])('worked %d minutes reads %s', (minutes, text) => {
    expect(formatWorkedMinutes(minutes)).toBe(text);
  });

  it.each([
    [0.4, '<1m'],
    [1.4, '1m'],
    [59.6, '1h'],
    [90, '1h 30m'],
    [120, '2h'],
  ])('tracked %d minutes reads %s', (minutes, text) => {
    expect(formatTrackedMinutes(minutes)).toBe(text);
  });

  it.each([
    [0, '00:00:00'],
    [3_661, '01:01:01'],
    [360_000 + 59, '100:00:59'],
    [-5, '00:00:00'],
  ])('elapsed %d seconds reads %s', (seconds, text) => {
    expect(formatElapsed(seconds)).toBe(text);
  });
});

describe('server change detection', () => {
  const transition = (overrides: Partial<SessionTransition>): SessionTransition => ({
    previous: null,
    next: null,
    startedHere: new Set(),
    lastLocalChangeAt: null,
    now: NOW,
    ...overrides,
  });
  const calendar = (startedAgoMs: number, extra: Partial<SessionRecord> = {}) =>
    makeSession({ source: 'google_calendar', started_at: ago(startedAgoMs), ...extra });
  const resumed = (resumedAgoMs: number) =>
    makeSession({ pauses: [{ pause_id: 'p', session_id: 's-new', paused_at: ago(30 * MIN), resumed_at: ago(resumedAgoMs), reason: null }] });
  const old = makeSession({ session_id: 's-old', intent_text: 'Before' });

  it.each<[string, Partial<SessionTransition>, string | null]>([
    ['a calendar start 3 minutes old', { next: calendar(3 * MIN) }, 'auto-start-s-new Session started from your calendar'],
    [
      'a calendar start putting a session on hold',
      { next: calendar(9 * MIN, { origin_source: 'outlook_calendar', source: 'timer', resume_target: { session_id: 'x', intent_text: 'Deep work', resumes_at: ago(0) } }) },
      'auto-start-s-new Session started from your calendar — "Deep work" is on hold',
    ],
    ['a calendar start 11 minutes old', { next: calendar(11 * MIN), previous: old }, null],
    ['a calendar start made in this page', { next: calendar(MIN), startedHere: new Set(['s-new']) }, null],
    ['a resume 1 minute ago after another session', { previous: old, next: resumed(MIN) }, 'auto-resume-s-new Back on "Write the report"'],
    ['a resume 3 minutes ago', { previous: old, next: resumed(3 * MIN) }, null],
    ['a resume with no previous session', { next: resumed(MIN) }, null],
    ['a session started in another tab', { previous: old, next: makeSession() }, null],
    ['the same session again', { previous: makeSession(), next: makeSession({ state: 'paused' }) }, null],
    ['a session ended by the server', { previous: old }, 'auto-end-s-old Session ended'],
    ['an end 4 seconds after a local change', { previous: old, lastLocalChangeAt: NOW - 4_000 }, null],
    ['an end 5 seconds after a local change', { previous: old, lastLocalChangeAt: NOW - 5_000 }, 'auto-end-s-old Session ended'],
  ])('%s', (_, overrides, expected) => {
    const found = detectServerChange(transition(overrides));
    expect(found && `${found.toastId} ${found.message}`).toBe(expected);
  });

  it('rings the cue of its event', () => {
    expect(detectServerChange(transition({ next: calendar(MIN) }))).toMatchObject({ cue: 'start', sound: 'session_auto_started' });
    expect(detectServerChange(transition({ previous: old, next: resumed(0) }))).toMatchObject({ cue: 'start', sound: 'session_auto_resumed' });
    expect(detectServerChange(transition({ previous: old }))).toMatchObject({ cue: 'end', sound: 'session.auto_closed' });
  });
});

describe('cue keys', () => {
  afterEach(() => vi.restoreAllMocks());

  it('gives each cue once per session id, shared through storage', () => {
    expect(claimCue('start', 'a')).toBe(true);
    expect(localStorage.getItem('zobrin:chimed-start')).toBe('a');
    expect(claimCue('start', 'a')).toBe(false);
    expect(claimCue('end', 'a')).toBe(true);
    expect(localStorage.getItem('zobrin:chimed-end')).toBe('a');
    expect(claimCue('start', 'b')).toBe(true);
  });

  it('lets the cue go ahead when storage fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(claimCue('end', 'a')).toBe(true);
    expect(claimCue('end', 'a')).toBe(true);
  });
});

describe('stop dialog details', () => {
  it.each([
    [{ work_type: 'intentional' as const }, 'planned'],
    [{ work_type: 'reactive' as const, goal_id: 'g' }, 'reactive'],
    [{ goal_id: 'g' }, 'planned'],
    [{}, 'reactive'],
  ])('starts with the work mode of %o: %s', (session, mode) => {
    expect(initialWorkMode(session)).toBe(mode);
  });

  it('sends nothing for an untouched form', () => {
    expect(buildStopDetailsPatch({ ...emptyStopDetails('planned'), note: '   ', tags: ' , ,' }, 'planned')).toEqual({});
  });

  it('sends only what was given', () => {
    const form = {
      ...emptyStopDetails('planned'),
      note: '  Shipped the fix ',
      goalTouched: true,
      goalId: '',
      projectTouched: true,
      projectId: 'p1',
      tags: ' auth, backend ,, bugfix',
      estimate: '120',
      targetCompletion: '2026-03-10',
      workMode: 'reactive' as const,
    };
    expect(buildStopDetailsPatch(form, 'planned')).toEqual({
      closing_note: 'Shipped the fix',
      goal_id: null,
      project_id: 'p1',
      user_tags: ['auth', 'backend', 'bugfix'],
      estimated_duration_min: 120,
      estimated_completion: '2026-03-10',
      work_mode: 'reactive',
    });
  });
});
