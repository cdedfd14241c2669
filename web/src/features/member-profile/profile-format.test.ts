import { describe, expect, it } from 'vitest';
import { sessionLength, sessionTitle, sessionWhen, workNames } from './profile-format';

describe('profile session texts', () => {
  it.each([
    [{ intent_text: 'Write notes', masked: false }, 'Write notes'],
    [{ intent_text: null, masked: true }, 'Busy'],
    // A masked session never shows an intent, even one that slipped through.
    [{ intent_text: 'Salary review', masked: true }, 'Busy'],
    [{ intent_text: null, masked: false }, 'Session details are not shared'],
    [{ intent_text: '   ', masked: false }, 'Session details are not shared'],
  ])('titles %j as %s', (session, title) => {
    expect(sessionTitle(session)).toBe(title);
  });

  it.each([
    [{ duration_min: 45, closed_at: '2026-12-15T10:15:00Z' }, '45m'],
    [{ duration_min: 65, closed_at: '2026-12-15T10:15:00Z' }, '1h 5m'],
    [{ duration_min: 120, closed_at: '2026-12-15T10:15:00Z' }, '2h'],
    [{ duration_min: null, closed_at: '2026-12-15T10:15:00Z' }, null],
    [{ duration_min: 10, closed_at: null }, null],
  ])('gives %j the length %s', (session, length) => {
    expect(sessionLength(session)).toBe(length);
  });

  it('reads a running session as lasting until now', () => {
    expect(sessionWhen({ started_at: '2026-12-15T09:30:00Z', closed_at: null })).toMatch(/–now$/);
    expect(sessionWhen({ started_at: '2026-12-15T09:30:00Z', closed_at: '2026-12-15T10:15:00Z' })).not.toMatch(/now/);
  });

  it('joins project and goal only when both exist', () => {
    expect(workNames({ project_name: 'Launch', goal_title: 'Ship v2' })).toBe('Launch · Ship v2');
    expect(workNames({ project_name: null, goal_title: 'Ship v2' })).toBe('Ship v2');
    expect(workNames({ project_name: null, goal_title: null })).toBe('');
  });
});
