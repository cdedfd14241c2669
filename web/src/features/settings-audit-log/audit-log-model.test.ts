import { describe, expect, it } from 'vitest';
import { actorLabel, auditQuery, DEFAULT_FILTERS, emptyPages, pastTense, summaryText, withPage, type AuditEvent } from './audit-log-model';

const NOW = Date.parse('2026-03-02T12:00:00Z');
const event = (id: string): AuditEvent => ({ audit_id: id, action: 'create', actor_name: null, entity_type: 'task', entity_id: 'tsk_1', created_at: '2026-03-02T11:00:00Z', changes: {}, metadata: {} });

describe('auditQuery', () => {
  it('sends the set filters, from for the range, and limit 50', () => {
    expect(auditQuery({ ...DEFAULT_FILTERS, action: 'login' }, NOW, null)).toBe('/audit-log?action=login&from=2026-02-23T12%3A00%3A00.000Z&limit=50');
  });

  it('sends no from for "All time", and the cursor for the next page', () => {
    expect(auditQuery({ ...DEFAULT_FILTERS, range: 'all' }, NOW, 'abc')).toBe('/audit-log?limit=50&cursor=abc');
  });
});

describe('labels', () => {
  it.each([
    ['login', 'logged in'],
    ['logout', 'logged out'],
    ['unarchive', 'unarchived'],
    ['merge', 'merged'],
    ['export', 'exported'],
  ])('%s reads "%s"', (action, text) => {
    expect(pastTense(action)).toBe(text);
  });

  it('names an actor by display name, else e-mail, else the first 8 characters of the id', () => {
    expect(actorLabel({ actor_id: 'act_1234567890', display_name: 'Bea', email: 'b@x.io' })).toBe('Bea');
    expect(actorLabel({ actor_id: 'act_1234567890', display_name: ' ', email: 'b@x.io' })).toBe('b@x.io');
    expect(actorLabel({ actor_id: 'act_1234567890', display_name: null, email: null })).toBe('act_1234');
  });

  it('counts events with their plural and says when more are available', () => {
    expect(summaryText(1, false)).toBe('1 event');
    expect(summaryText(50, true)).toBe('50 events (more available)');
  });
});

describe('paging', () => {
  it('discards a page that arrives for filters that have since changed, and appends a next page', () => {
    const current = emptyPages(2);
    expect(withPage(current, 1, { events: [event('stale')], nextCursor: 'x' }, false)).toBe(current);
    const first = withPage(current, 2, { events: [event('a')], nextCursor: 'c1' }, false);
    const second = withPage({ ...first, loading: 'more' }, 2, { events: [event('b')], nextCursor: null }, true);
    expect(second.events.map((each) => each.audit_id)).toEqual(['a', 'b']);
    expect(second.nextCursor).toBeNull();
  });
});
