import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { installFakeShell } from '../../test/fake-shell';
import { navigateFullPage } from '../api/page-location';
import { SERVER_ORIGIN, WEB_APP_ORIGIN } from '../config';
import {
  clearCompanionTokens,
  desktopNotify,
  initDesktopBridge,
  isDesktop,
  isMobileShell,
  openDesktopAuthInBrowser,
  syncSessionToShell,
  syncTokensToCompanion,
} from './desktop-bridge';

// Records which shell-interface modules were loaded, to prove a browser never loads one.
const loadedShellModules = vi.hoisted(() => new Set<string>());
vi.mock('./shell/core', async (original) => (loadedShellModules.add('core'), original()));
vi.mock('./shell/event', async (original) => (loadedShellModules.add('event'), original()));
vi.mock('./shell/window', async (original) => (loadedShellModules.add('window'), original()));
vi.mock('./shell/notification', async (original) => (loadedShellModules.add('notification'), original()));
vi.mock('../api/page-location', () => ({ navigateFullPage: vi.fn() }));

const IPHONE_UA = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15';

let server: FakeServer;

beforeEach(() => {
  server = installFakeFetch();
  vi.mocked(navigateFullPage).mockClear();
});

afterEach(() => {
  vi.restoreAllMocks();
});

function storeTokens(): void {
  localStorage.setItem('zobrin_access_token', 'access-1');
  localStorage.setItem('zobrin_refresh_token', 'refresh-1');
}

// Runs first: a module loaded by any later test would stay loaded for the file.
describe('in a browser', () => {
  it('does nothing, loads no shell module, and refuses to notify', async () => {
    storeTokens();
    expect(isDesktop()).toBe(false);
    expect(isMobileShell()).toBe(false);
    await initDesktopBridge();
    await syncSessionToShell({ active: true, paused: false, intent: 'x', startedAtMs: 1 });
    await syncTokensToCompanion('a', 'r');
    await clearCompanionTokens();
    await openDesktopAuthInBrowser();
    expect(await desktopNotify('Still working?', 'body')).toBe(false);
    expect([...loadedShellModules]).toEqual([]);
    expect(server.requests).toEqual([]);
  });
});

describe('at boot in the shell', () => {
  it('mirrors both stored tokens once and subscribes the main window to every event', async () => {
    storeTokens();
    const shell = installFakeShell({ label: 'main' });
    await initDesktopBridge();
    await vi.waitFor(() => expect(shell.invocationsOf('plugin:zobrin-mobile|sync_tokens')).toHaveLength(1));
    expect(shell.invocationsOf('plugin:zobrin-mobile|sync_tokens')[0]).toEqual({
      payload: { accessToken: 'access-1', refreshToken: 'refresh-1' },
    });
    expect(shell.listenedEvents().sort()).toEqual(['zobrin://deep-link', 'zobrin://idle', 'zobrin://request-session-sync']);
  });

  it('sends no tokens when only one is stored, and the quick panel skips the session-sync request', async () => {
    localStorage.setItem('zobrin_access_token', 'access-1');
    const shell = installFakeShell({ label: 'quick' });
    await initDesktopBridge();
    expect(shell.listenedEvents().sort()).toEqual(['zobrin://deep-link', 'zobrin://idle']);
    expect(shell.invocationsOf('plugin:zobrin-mobile|sync_tokens')).toEqual([]);
  });

  it('turns shell signals into page events', async () => {
    const shell = installFakeShell({ label: 'main' });
    await initDesktopBridge();
    const syncRequests = vi.fn();
    const idleReports = vi.fn();
    window.addEventListener('zobrin:request-session-sync', syncRequests);
    window.addEventListener('zobrin:idle-changed', (event) => idleReports((event as CustomEvent).detail));

    shell.emit('zobrin://request-session-sync', null);
    shell.emit('zobrin://idle', { idle: true, idle_seconds: 320 });

    expect(syncRequests).toHaveBeenCalledTimes(1);
    expect(idleReports).toHaveBeenCalledWith({ idle: true, idleSeconds: 320 });
    window.removeEventListener('zobrin:request-session-sync', syncRequests);
  });
});

describe('desktop sign-in by deep link', () => {
  const exchangeAnswer = { access_token: 'access-9', refresh_token: 'refresh-9', actor_id: 'actor-9', workspace_id: 'ws-9' };

  it('exchanges the code as "Zobrin Desktop", stores the four keys, mirrors the tokens and reloads at "/"', async () => {
    const shell = installFakeShell();
    server.on('POST', '/v1/auth/desktop/exchange', { body: exchangeAnswer });
    await initDesktopBridge();

    shell.emit('zobrin://deep-link', 'zobrin://auth/callback?code=one%20time');

    await vi.waitFor(() => expect(navigateFullPage).toHaveBeenCalledExactlyOnceWith('/'));
    const [exchange] = server.requestsTo('POST', '/v1/auth/desktop/exchange');
    expect(exchange.url).toBe(`${SERVER_ORIGIN}/v1/auth/desktop/exchange`);
    expect(exchange.json).toEqual({ code: 'one time', device_name: 'Zobrin Desktop' });
    expect(exchange.headers.has('Authorization')).toBe(false);
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-9');
    expect(localStorage.getItem('zobrin_refresh_token')).toBe('refresh-9');
    expect(localStorage.getItem('zobrin_actor_id')).toBe('actor-9');
    expect(localStorage.getItem('zobrin_workspace_id')).toBe('ws-9');
    await vi.waitFor(() =>
      expect(shell.invocationsOf('plugin:zobrin-mobile|sync_tokens')).toEqual([
        { payload: { accessToken: 'access-9', refreshToken: 'refresh-9' } },
      ]),
    );
  });

  it('names the device "Zobrin iPhone" in the phone shell', async () => {
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(IPHONE_UA);
    const shell = installFakeShell();
    expect(isMobileShell()).toBe(true);
    server.on('POST', '/v1/auth/desktop/exchange', { body: exchangeAnswer });
    await initDesktopBridge();
    shell.emit('zobrin://deep-link', 'zobrin://auth/callback?code=abc');
    await vi.waitFor(() => expect(navigateFullPage).toHaveBeenCalled());
    expect(server.requestsTo('POST', '/v1/auth/desktop/exchange')[0].json).toEqual({ code: 'abc', device_name: 'Zobrin iPhone' });
  });

  it.each([
    'zobrin://auth/callback',
    'zobrin://task/123?code=abc',
    'https://auth.example/callback?code=abc',
    'not an address',
  ])('ignores %s', async (address) => {
    const shell = installFakeShell();
    await initDesktopBridge();
    shell.emit('zobrin://deep-link', address);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(server.requests).toEqual([]);
  });

  it('accepts a link whose path names auth', async () => {
    const shell = installFakeShell();
    server.on('POST', '/v1/auth/desktop/exchange', { body: exchangeAnswer });
    await initDesktopBridge();
    shell.emit('zobrin://deep-link', 'zobrin://open/auth-complete?code=abc');
    await vi.waitFor(() => expect(navigateFullPage).toHaveBeenCalledWith('/'));
  });

  it('leaves the user signed out when the exchange is refused', async () => {
    const shell = installFakeShell();
    server.on('POST', '/v1/auth/desktop/exchange', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'used' } } });
    await initDesktopBridge();
    shell.emit('zobrin://deep-link', 'zobrin://auth/callback?code=used');
    await vi.waitFor(() => expect(server.requestsTo('POST', '/v1/auth/desktop/exchange')).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(localStorage.getItem('zobrin_access_token')).toBeNull();
    expect(navigateFullPage).not.toHaveBeenCalled();
  });
});

describe('commands', () => {
  it('reports a paused session as active and paused, and survives a failing shell', async () => {
    const shell = installFakeShell();
    const paused = { active: true, paused: true, intent: 'Write', startedAtMs: 1_700_000_000_000 };
    await syncSessionToShell(paused);
    expect(shell.invocationsOf('set_session_state')).toEqual([paused]);

    shell.fail('set_session_state', 'origin not allowed');
    await expect(syncSessionToShell({ active: false, paused: false, intent: null, startedAtMs: null })).resolves.toBeUndefined();
  });

  it('opens the desktop hand-off page of the web application in the browser', async () => {
    const shell = installFakeShell();
    await openDesktopAuthInBrowser();
    expect(shell.invocationsOf('open_external')).toEqual([{ url: `${WEB_APP_ORIGIN}/desktop-auth` }]);
  });

  it.each([
    ['already granted', true, null, true],
    ['granted on request', false, 'granted', true],
    ['refused on request', false, 'denied', false],
  ])('notifies when permission is %s', async (_case, granted, requested, shown) => {
    const shell = installFakeShell();
    shell.reply('plugin:notification|is_permission_granted', granted);
    shell.reply('plugin:notification|request_permission', requested);
    expect(await desktopNotify('Zobrin reminder', 'Call Ada')).toBe(shown);
    expect(shell.invocationsOf('plugin:notification|request_permission')).toHaveLength(granted ? 0 : 1);
    expect(shell.invocationsOf('plugin:notification|notify')).toEqual(
      shown ? [{ options: { title: 'Zobrin reminder', body: 'Call Ada' } }] : [],
    );
  });

  it('asks for permission when the permission query fails, and counts a refused request as not allowed', async () => {
    const shell = installFakeShell();
    shell.fail('plugin:notification|is_permission_granted', 'Command not allowed by ACL');
    shell.fail('plugin:notification|request_permission', 'Command not allowed by ACL');
    expect(await desktopNotify('t', 'b')).toBe(false);
    expect(shell.invocationsOf('plugin:notification|request_permission')).toHaveLength(1);
    expect(shell.invocationsOf('plugin:notification|notify')).toEqual([]);
  });

  it('reports a granted permission even when showing the notification fails', async () => {
    const shell = installFakeShell();
    shell.reply('plugin:notification|is_permission_granted', true);
    shell.fail('plugin:notification|notify', 'no notification service available');
    expect(await desktopNotify('t', 'b')).toBe(true);
    expect(shell.invocationsOf('plugin:notification|notify')).toHaveLength(1);
  });
});
