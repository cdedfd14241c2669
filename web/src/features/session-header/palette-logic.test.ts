import { describe, expect, it } from 'vitest';
import {
  applyCompletion,
  completionAt,
  dedupeSearchResults,
  entryForDigit,
  mergeSuggestions,
  plateSuggestions,
  tagsInQuery,
  workedAgo,
} from './palette-logic';
import type { PalettePlateItem, SearchResult, SessionSuggestion } from './palette-types';

const plate = (n: number, extra: Partial<PalettePlateItem> = {}): PalettePlateItem => ({ plate_item_id: `p${n}`, title: `Plate ${n}`, status: 'active', ...extra });
const session = (n: number, extra: Partial<SessionSuggestion> = {}): SessionSuggestion => ({
  session_id: `s${n}`, intent_text: `Session ${n}`, user_tags: [], goal_id: null, project_id: null, project_name: null, started_at: '2026-03-01T10:00:00Z', ...extra,
});
const range = (count: number) => Array.from({ length: count }, (_, index) => index + 1);
const result = (entity_type: string, title: string): SearchResult => ({ entity_type, entity_id: title, title, verb: 'open', href: null, external_url: null, status: null, project_name: null });

describe('mergeSuggestions', () => {
  it.each([
    [12, 5, 9, 0],
    [2, 10, 2, 7],
    [0, 3, 0, 3],
  ])('with %i plate and %i session suggestions shows %i plate and %i session entries', (plates, sessions, shownPlates, shownSessions) => {
    const entries = mergeSuggestions(range(plates).map((n) => plate(n)), range(sessions).map((n) => session(n)));
    expect(entries.filter((entry) => entry.kind === 'plate')).toHaveLength(shownPlates);
    expect(entries.filter((entry) => entry.kind === 'session')).toHaveLength(shownSessions);
  });

  it('drops a session repeating an earlier intent or a plate title (trimmed, any case) or linked to a plate item', () => {
    const entries = mergeSuggestions(
      [plate(1, { title: 'Write report' }), plate(2, { linked_session_id: 's4' })],
      [session(1, { intent_text: ' write REPORT ' }), session(2, { intent_text: 'Inbox' }), session(3, { intent_text: 'inbox' }), session(4), session(5)],
    );
    expect(entries.map((entry) => (entry.kind === 'plate' ? entry.item.plate_item_id : entry.suggestion.session_id))).toEqual(['p1', 'p2', 's2', 's5']);
  });
});

describe('plateSuggestions', () => {
  it('keeps active items without a live session whose title contains the query', () => {
    const items = [plate(1, { title: 'Budget review' }), plate(2, { title: 'Budget draft', status: 'done' }), plate(3, { title: 'budget call', has_live_session: true }), plate(4, { title: 'Hiring' })];
    expect(plateSuggestions(items, ' BUDGET').map((item) => item.plate_item_id)).toEqual(['p1']);
    expect(plateSuggestions(items, '').map((item) => item.plate_item_id)).toEqual(['p1', 'p4']);
  });
});

describe('entryForDigit', () => {
  it('pressing 4 with 2 plate suggestions starts the second session suggestion', () => {
    const entries = mergeSuggestions([plate(1), plate(2)], range(5).map((n) => session(n)));
    expect(entryForDigit('4', entries)).toEqual({ kind: 'session', suggestion: session(2) });
    expect(entryForDigit('8', entries)).toBeNull();
    expect(entryForDigit('0', entries)).toBeNull();
  });
});

describe('dedupeSearchResults', () => {
  it('drops results titled like a listed entry, and repeats of title and kind', () => {
    const entries = mergeSuggestions([plate(1, { title: 'Budget' })], [session(1, { intent_text: 'Hiring plan' })]);
    const results = [result('task', 'budget'), result('goal', 'Hiring Plan'), result('goal', 'Launch'), result('goal', ' launch'), result('project', 'Launch')];
    expect(dedupeSearchResults(results, entries).map((r) => `${r.entity_type}:${r.title}`)).toEqual(['goal:Launch', 'project:Launch']);
  });
});

describe('tagsInQuery', () => {
  it('takes the hash-sign words that begin with a letter', () => {
    expect(tagsInQuery('Fix login #auth #backend-api')).toEqual(['auth', 'backend-api']);
    expect(tagsInQuery('Ticket #42 and #a1_b #auth #auth')).toEqual(['a1_b', 'auth']);
    expect(tagsInQuery('mail me at a#b')).toEqual([]);
  });
});

describe('completionAt and applyCompletion', () => {
  it.each([
    ['Sync with @an', { kind: 'mention', word: 'an' }],
    ['Sync with @ana.b-c_d', { kind: 'mention', word: 'ana.b-c_d' }],
    ['Fix #au', { kind: 'tag', word: 'au' }],
    ['Fix #4', null],
    ['Fix @', null],
    ['email a@b done', null],
  ])('%j → %j', (query, expected) => {
    expect(completionAt(query)).toEqual(expected);
  });

  it('inserts the name with spaces as underscores, and the tag as written', () => {
    expect(applyCompletion('Sync with @an', { kind: 'mention', word: 'an' }, 'Ana Lopez')).toBe('Sync with @Ana_Lopez ');
    expect(applyCompletion('Fix #au', { kind: 'tag', word: 'au' }, 'auth')).toBe('Fix #auth ');
  });
});

describe('workedAgo', () => {
  const now = new Date('2026-03-05T12:00:00Z');
  it.each([
    ['2026-03-05T08:00:00Z', 'workedToday', 0],
    ['2026-03-04T08:00:00Z', 'workedYesterday', 1],
    ['2026-03-03T12:00:00Z', 'workedDaysAgo', 2],
  ])('%s → %s', (startedAt, key, count) => {
    expect(workedAgo(startedAt, now)).toEqual({ key, count });
  });
});
