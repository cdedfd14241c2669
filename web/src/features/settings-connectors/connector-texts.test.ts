import { describe, expect, it } from 'vitest';
import { ageText, eventTypeLabel, installNotice, needsAccountLink, needsReconnect, nextSyncText, showsCodeForm, sourceBadge } from './connector-texts';

const NOW = Date.parse('2026-03-10T12:00:00Z');
const ago = (seconds: number) => new Date(NOW - seconds * 1000).toISOString();

describe('connector texts', () => {
  it.each([
    [undefined, 'Not available'],
    [{ source_type: 'github', configured: false, connected: true }, 'Not available'],
    [{ source_type: 'github', configured: true, connected: false }, 'Not connected'],
    [{ source_type: 'github', configured: true, connected: true, sync_error: 'Token expired' }, 'Sync error'],
    [{ source_type: 'github', configured: true, connected: true }, 'Connected'],
  ])('badge of %j is %s', (state, text) => expect(sourceBadge(state).text).toBe(text));

  it.each([
    [null, 'Never'],
    [ago(59), 'Just now'],
    [ago(60 * 42), '42m ago'],
    [ago(3600 * 5 + 100), '5h ago'],
    [ago(86_400 * 3), new Date(NOW - 86_400 * 3 * 1000).toLocaleDateString()],
  ])('sync age of %s is %s', (iso, text) => expect(ageText(iso, NOW)).toBe(text));

  it.each([
    ['disabled mode', { sync_mode: 'disabled', sync_interval_seconds: 900, last_sync_at: ago(60) }, 'manual only'],
    ['900 s, last sync 20 min ago', { sync_interval_seconds: 900, last_sync_at: ago(1200) }, 'any moment'],
    ['900 s, last sync 5 min ago', { sync_interval_seconds: 900, last_sync_at: ago(300) }, '~10m'],
    ['no sync yet', { sync_interval_seconds: 900, last_sync_at: null }, 'any moment'],
    ['25 s left', { sync_interval_seconds: 900, last_sync_at: ago(875) }, 'less than a minute'],
    ['hours left', { sync_interval_seconds: 6 * 3600, last_sync_at: ago(3600) }, '~5h'],
  ])('next sync with %s: %s', (_case, state, text) => expect(nextSyncText({ source_type: 'github', ...state }, NOW)?.text).toBe(text));

  it('gives no estimate without an interval, and names the interval in its title', () => {
    expect(nextSyncText({ source_type: 'github', last_sync_at: ago(60) }, NOW)).toBeNull();
    expect(nextSyncText({ source_type: 'github', sync_interval_seconds: 900, last_sync_at: ago(60) }, NOW)?.title).toBe('Auto-sync every 15 min. Use "Sync now" to run immediately.');
  });

  it('labels event types, unknown ones from their words', () => {
    expect(['meeting', 'focus_time', 'out_of_office', 'pull_request_merged'].map(eventTypeLabel)).toEqual(['Meeting', 'Focus time', 'Out of office', 'Pull Request Merged']);
  });

  it('tells errors that want an account link or a reconnect', () => {
    expect(['No OAuth token', 'No account linked', 'Please sign in with Google', 'Rate limit'].map(needsAccountLink)).toEqual([true, true, true, false]);
    expect(['Token EXPIRED', 'Access denied by org', 'Network down'].map(needsReconnect)).toEqual([true, true, false]);
  });

  it.each([
    ['connected', 'success', 'Slack connected'],
    ['denied', 'info', 'Slack install was cancelled'],
    ['team_in_use', 'error', 'That Slack workspace is already connected to another Zobrin workspace'],
    ['boom', 'error', 'Slack install failed — try again'],
  ])('install result %s', (result, tone, text) => expect(installNotice('Slack', result)).toEqual({ tone, text }));

  it.each([
    [{ platform: 'msteams', connected: false }, true],
    [{ platform: 'msteams', connected: true }, false],
    [{ platform: 'whatsapp', connected: true, linked: false }, true],
    [{ platform: 'discord', connected: true, linked: false }, true],
    [{ platform: 'discord', connected: false, linked: false }, false],
    [{ platform: 'slack', connected: false }, false],
  ])('code form for %j: %s', (chat, shown) => expect(showsCodeForm(chat)).toBe(shown));
});
