import { describe, expect, it } from 'vitest';
import { afterPreset, estimateChip, formatMinutes, parseCustomMinutes } from './estimate';
import { pastedFileName } from './pasted-file-name';
import { pickerChipState, pickerPatch } from './picker-choice';

describe('pickerPatch', () => {
  it.each([
    ['goal', { kind: 'record', id: 'g1' }, { goal_id: 'g1' }],
    ['goal', { kind: 'none' }, { goal_id: null, goal_none: true }],
    ['goal', { kind: 'undecided' }, { goal_id: null, goal_none: false }],
    ['project', { kind: 'none' }, { project_id: null, project_none: true }],
    ['project', { kind: 'undecided' }, { project_id: null, project_none: false }],
  ] as const)('%s %j sends %j', (kind, choice, patch) => {
    expect(pickerPatch(kind, choice)).toEqual(patch);
  });
});

describe('pickerChipState', () => {
  const now = Date.parse('2026-03-02T10:01:00Z');
  it.each([
    ['Infra', null, '2026-03-02T10:00:30Z', false, { kind: 'named', name: 'Infra', inferred: true }],
    ['Infra', null, '2026-03-02T09:59:59Z', false, { kind: 'named', name: 'Infra', inferred: false }],
    [null, 'none', null, true, { kind: 'none' }],
    [null, null, null, true, { kind: 'suggesting' }],
    [null, 'explicit', null, false, { kind: 'unset' }],
  ] as const)('%s/%s/%s inferring=%s → %j', (name, selection, inferredAt, inferring, state) => {
    expect(pickerChipState(name, selection, inferredAt, inferring, now)).toEqual(state);
  });
});

describe('estimate chip', () => {
  it.each([
    [45, '45m'],
    [60, '1h'],
    [90, '1h 30m'],
    [240, '4h'],
  ])('%i minutes read %s', (minutes, text) => {
    expect(formatMinutes(minutes)).toBe(text);
  });

  it('reads empty, derived, changed from its baseline, or set', () => {
    expect(estimateChip({ minutes: null, baseline: null, derived: false })).toEqual({ label: null, title: { key: 'estimateTooltipUnset' } });
    expect(estimateChip({ minutes: 30, baseline: 30, derived: true })).toEqual({ label: '~30m', title: { key: 'estimateTooltipDerived', estimate: '30m' } });
    expect(estimateChip({ minutes: 20, baseline: 60, derived: false })).toEqual({
      label: '20m', title: { key: 'estimateTooltipRemaining', remaining: '20m', baseline: '1h' },
    });
    expect(estimateChip({ minutes: 120, baseline: null, derived: false })).toEqual({ label: '2h', title: { key: 'estimateTooltipSet', estimate: '2h' } });
  });

  it('clears on the current preset, and takes only positive whole custom minutes', () => {
    expect(afterPreset(30, 30)).toBeNull();
    expect(afterPreset(30, 60)).toBe(60);
    expect(['45', ' 7 ', '0', '-5', '1.5', 'ten', ''].map(parseCustomMinutes)).toEqual([45, 7, null, null, null, null, null]);
  });
});

describe('pastedFileName', () => {
  const now = new Date('2026-03-02T09:05:07.123Z');
  it.each([
    [{ name: 'diagram.svg', type: 'image/svg+xml' }, 'diagram.svg'],
    [{ name: 'image.png', type: 'image/png' }, 'pasted-2026-03-02-09-05-07.png'],
    [{ name: '', type: 'image/jpeg' }, 'pasted-2026-03-02-09-05-07.jpg'],
    [{ name: '', type: 'image/webp' }, 'pasted-2026-03-02-09-05-07.webp'],
    [{ name: '', type: '' }, 'pasted-2026-03-02-09-05-07.png'],
  ])('%j → %s', (file, name) => {
    expect(pastedFileName(file, now)).toBe(name);
  });
});
