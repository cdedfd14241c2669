import { describe, expect, it } from 'vitest';
import { capMarker, dayLines, dragEnd, dragStart, editorWindow, hourTicks, majorTickEvery, panWindow } from './editor-window';
import { classifyOverlaps, overlapWarning, validateEdit, type Neighbour } from './editor-rules';
import { buildSavePlan, linkChoiceOf, savedText, type EditorForm } from './editor-save';

const MIN = 60_000;
const HOUR = 60 * MIN;
const local = (d: number, h: number, mi = 0) => new Date(2026, 2, d, h, mi).getTime();

describe('editor window', () => {
  const now = local(5, 12);
  it('pads a 30-minute session by 30 minutes and rounds out to hours', () => {
    expect(editorWindow(local(2, 10, 0), local(2, 10, 30), now)).toEqual({ start: local(2, 9, 0), end: local(2, 11, 0) });
    expect(editorWindow(local(2, 10, 10), local(2, 10, 40), now)).toEqual({ start: local(2, 9, 0), end: local(2, 12, 0) });
  });

  it('pads a 20-hour session by 4 hours', () => {
    expect(editorWindow(local(2, 4), local(3, 0), now)).toEqual({ start: local(2, 0), end: local(3, 4) });
  });

  it('stops an hour past now, and keeps to 48 hours for a very long span', () => {
    expect(editorWindow(local(5, 11), local(5, 11, 50), local(5, 11, 50))).toEqual({ start: local(5, 10), end: local(5, 13) });
    expect(editorWindow(local(1, 10), local(4, 10), now)).toEqual({ start: local(1, 9), end: local(3, 9) });
  });

  it('marks ticks by window size, day lines and the cap', () => {
    expect([6, 12, 24, 30].map((h) => majorTickEvery({ start: 0, end: h * HOUR }))).toEqual([1, 2, 3, 6]);
    const window = { start: local(2, 20), end: local(3, 8) };
    expect(hourTicks(window).filter((tick) => tick.major).map((tick) => new Date(tick.at).getHours())).toEqual([20, 22, 0, 2, 4, 6, 8]);
    expect(dayLines(window)).toEqual([local(3, 0)]);
    expect(capMarker(local(2, 19), window)).toBe(local(3, 7));
    expect(capMarker(local(2, 21), window)).toBeNull();
  });
});

describe('dragging', () => {
  it('snaps to 5 minutes and keeps 5 minutes between the handles', () => {
    expect(dragStart(local(2, 9, 7) + 40_000, local(2, 10))).toBe(local(2, 9, 10));
    expect(dragStart(local(2, 11), local(2, 10))).toBe(local(2, 9, 55));
    expect(dragEnd(local(2, 9), local(2, 10))).toBe(local(2, 10, 5));
    expect(panWindow({ start: 0, end: HOUR }, 7 * MIN)).toEqual({ start: 5 * MIN, end: HOUR + 5 * MIN });
  });
});

describe('validation', () => {
  const now = local(2, 12);
  it.each<[string, Parameters<typeof validateEdit>[0], string | null]>([
    ['blank text first', { intent: ' ', start: null, end: null, running: false }, 'Session text is required.'],
    ['missing start', { intent: 'x', start: null, end: null, running: false }, 'Start time is required.'],
    ['future start before the end checks', { intent: 'x', start: local(2, 12, 2), end: local(2, 11), running: false }, 'Start cannot be in the future.'],
    ['running over the cap', { intent: 'x', start: local(1, 23), end: null, running: true }, 'Duration would exceed 12h cap.'],
    ['running within the cap', { intent: 'x', start: local(2, 1), end: null, running: true }, null],
    ['missing end', { intent: 'x', start: local(2, 10), end: null, running: false }, 'End time is required.'],
    ['end before start', { intent: 'x', start: local(2, 10), end: local(2, 10), running: false }, 'End must be after start.'],
    ['over the cap', { intent: 'x', start: local(1, 1), end: local(2, 11), running: false }, 'Duration exceeds 12h cap.'],
    ['future end', { intent: 'x', start: local(2, 11), end: local(2, 12, 2), running: false }, 'End cannot be in the future.'],
    ['a minute ahead is still now', { intent: 'x', start: local(2, 11), end: now + 60_000, running: false }, null],
  ])('%s', (_case, edit, message) => {
    expect(validateEdit(edit, now)).toBe(message);
  });
});

describe('overlaps', () => {
  const neighbour = (id: string, from: number, to: number | null): Neighbour => ({
    session_id: id,
    intent_text: id,
    started_at: new Date(from).toISOString(),
    closed_at: to === null ? null : new Date(to).toISOString(),
  });

  it('archives what lies inside, trims what reaches in, ignores what only touches', () => {
    const list = [
      neighbour('self', local(2, 10), local(2, 11)),
      neighbour('before', local(2, 8), local(2, 10, 30)),
      neighbour('inside', local(2, 11), local(2, 11, 30)),
      neighbour('touching', local(2, 12), local(2, 13)),
      neighbour('running', local(2, 11, 45), null),
    ];
    const result = classifyOverlaps('self', local(2, 10), local(2, 12), list, local(2, 14));
    expect(result.archive.map((n) => n.session_id)).toEqual(['inside']);
    expect(result.trim.map((n) => n.session_id)).toEqual(['before', 'running']);
  });

  it('words the warning, listing three of each and counting the rest', () => {
    const many = Array.from({ length: 5 }, (_, i) => neighbour(`T${i}`, 0, 1));
    expect(overlapWarning({ archive: [neighbour('A', 0, 1)], trim: many })).toEqual([
      'Overlaps 6 adjacent sessions',
      'Will archive “A”',
      'Will trim “T0” to make room.',
      'Will trim “T1” to make room.',
      'Will trim “T2” to make room.',
      '+ 2 more sessions will be trimmed.',
      'Archived sessions stay in the database — you can find them in views that opt into archived data.',
    ]);
    expect(overlapWarning({ archive: [], trim: [neighbour('B', 0, 1)] })).toEqual(['Overlaps 1 adjacent session', 'Will trim “B” to make room.']);
  });
});

describe('saving', () => {
  const original: EditorForm = {
    intent: 'Write', start: local(2, 9), end: local(2, 10), reason: '',
    goal: linkChoiceOf('g1', null), project: linkChoiceOf(null, 'none'),
  };

  it('sends nothing when nothing changed', () => {
    expect(buildSavePlan(original, { ...original }, false)).toEqual({ sessionPatch: null, timesPatch: null });
  });

  it('splits title and links from times, and asks to trim when something overlaps', () => {
    const plan = buildSavePlan(original, { ...original, intent: 'Write more ', goal: { kind: 'undecided' }, project: { kind: 'id', id: 'p1' }, end: local(2, 11) }, true);
    expect(plan.sessionPatch).toEqual({ intent_text: 'Write more', goal_id: null, project_id: 'p1' });
    expect(plan.timesPatch).toEqual({ ended_at: new Date(local(2, 11)).toISOString(), auto_trim_overlap: true });
  });

  it('never sends links it could not load, nor an end for a running session', () => {
    const unknown = { ...original, goal: null, project: null, end: null };
    expect(buildSavePlan(unknown, { ...unknown, goal: { kind: 'none' }, reason: 'late' }, false)).toEqual({ sessionPatch: null, timesPatch: { edit_reason: 'late' } });
  });

  it('words the toast', () => {
    expect([savedText(0), savedText(2)]).toEqual(['Session updated', 'Session updated · trimmed 2 adjacent']);
  });
});
