import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { changePrefs, normalisePrefs, PREFS_CHANGED_EVENT, PREFS_KEY, readPrefs } from './statusbar-prefs';

let server: FakeServer;

beforeEach(() => {
  server = installFakeFetch();
  localStorage.setItem('zobrin_access_token', 'access-1');
  server.on('PATCH', '/v1/me', { body: { data: {} } });
});
afterEach(() => vi.useRealTimers());

describe('status bar preferences', () => {
  it('default every switch to on, fall back to on for non-booleans, and keep the celebration setting', () => {
    expect(normalisePrefs(null)).toEqual({ session: true, plate: true, team_sessions: true, clock: true });
    expect(normalisePrefs({ session: false, plate: 'no', clock: 0, celebrate_done: 'never', nested: { a: 1 } })).toEqual({
      session: false, plate: true, team_sessions: true, clock: true, celebrate_done: 'never',
    });
  });

  it('read only the current version of the local key', () => {
    localStorage.setItem(PREFS_KEY, JSON.stringify({ version: 2, prefs: { session: false } }));
    expect(readPrefs().session).toBe(true);
    localStorage.setItem(PREFS_KEY, JSON.stringify({ version: 3, prefs: { session: false } }));
    expect(readPrefs().session).toBe(false);
  });

  it('store and announce each change, and save to the account once, 400 ms after the last', async () => {
    vi.useFakeTimers();
    const heard = vi.fn();
    window.addEventListener(PREFS_CHANGED_EVENT, heard);
    changePrefs({ ...readPrefs(), clock: false });
    await vi.advanceTimersByTimeAsync(300);
    changePrefs({ ...readPrefs(), plate: false });
    expect(heard).toHaveBeenCalledTimes(2);
    expect(JSON.parse(localStorage.getItem(PREFS_KEY)!)).toEqual({ version: 3, prefs: { session: true, plate: false, team_sessions: true, clock: false } });
    await vi.advanceTimersByTimeAsync(399);
    expect(server.requestsTo('PATCH', '/v1/me')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(server.requestsTo('PATCH', '/v1/me')).toHaveLength(1));
    expect(server.requestsTo('PATCH', '/v1/me')[0]!.json).toEqual({ statusbar_prefs: { session: true, plate: false, team_sessions: true, clock: false } });
    window.removeEventListener(PREFS_CHANGED_EVENT, heard);
  });
});
