import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { REFRESH_LOCK_NAME } from './token-refresh';

vi.mock('./page-location', () => ({ navigateFullPage: vi.fn() }));

/** One page of the client (a tab, the main window or the quick panel): its own module state, shared storage. */
async function openPage() {
  vi.resetModules();
  const { apiClient } = await import('./api-client');
  const { navigateFullPage } = await import('./page-location');
  return { apiClient, navigateFullPage: vi.mocked(navigateFullPage) };
}

/** Web Locks as a browser gives them to every page of one origin: one holder per name, the rest wait in turn. */
function installSharedLocks(): string[] {
  const taken: string[] = [];
  const tails = new Map<string, Promise<unknown>>();
  const locks = {
    request(name: string, callback: () => Promise<unknown>) {
      taken.push(name);
      const run = (tails.get(name) ?? Promise.resolve()).then(() => callback());
      tails.set(name, run.catch(() => undefined));
      return run;
    },
  };
  Object.defineProperty(navigator, 'locks', { value: locks, configurable: true });
  return taken;
}

/**
 * A server that rotates refresh tokens: the first use of refresh-1 answers the next pair; any later use of it
 * is token reuse, which ends the sign-in.
 */
function rotatingServer(): FakeServer {
  const server = installFakeFetch();
  const used = new Set<string>();
  server.on('GET', '/v1/me', (request) =>
    request.headers.get('Authorization') === 'Bearer access-2'
      ? { body: { data: 'me' } }
      : { status: 401, body: { error: { code: 'TOKEN_EXPIRED', message: 'expired' } } },
  );
  server.on('POST', '/v1/auth/refresh', async (request) => {
    const token = (request.json as { refresh_token: string }).refresh_token;
    // The answer takes a moment, so the other page's 401 arrives while this refresh runs.
    await new Promise((resolve) => setTimeout(resolve, 20));
    if (used.has(token)) return { status: 401, body: { error: { code: 'TOKEN_REUSED', message: 'reused' } } };
    used.add(token);
    return { body: { access_token: 'access-2', refresh_token: 'refresh-2' } };
  });
  return server;
}

beforeEach(() => {
  localStorage.setItem('zobrin_access_token', 'access-1');
  localStorage.setItem('zobrin_refresh_token', 'refresh-1');
  localStorage.setItem('zobrin_actor_id', 'actor-1');
  localStorage.setItem('zobrin_workspace_id', 'ws-1');
});

afterEach(() => {
  Reflect.deleteProperty(navigator, 'locks');
});

describe('token refresh across pages', () => {
  it('lets one page refresh while the other waits and then uses the new pair, so nobody is signed out', async () => {
    const taken = installSharedLocks();
    const server = rotatingServer();
    const main = await openPage();
    const quickPanel = await openPage();

    const answers = await Promise.all([main.apiClient.get('/me'), quickPanel.apiClient.get('/me')]);

    expect(answers).toEqual([{ data: 'me' }, { data: 'me' }]);
    expect(server.requestsTo('POST', '/v1/auth/refresh')).toHaveLength(1);
    expect(taken).toEqual([REFRESH_LOCK_NAME, REFRESH_LOCK_NAME]);
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-2');
    expect(localStorage.getItem('zobrin_refresh_token')).toBe('refresh-2');
    expect(main.navigateFullPage).not.toHaveBeenCalled();
    expect(quickPanel.navigateFullPage).not.toHaveBeenCalled();
  });

  it('refreshes again when the stored token is still the one the server refused', async () => {
    installSharedLocks();
    const server = rotatingServer();
    const page = await openPage();
    await page.apiClient.get('/me');
    expect(server.requestsTo('POST', '/v1/auth/refresh').map((request) => request.json)).toEqual([
      { refresh_token: 'refresh-1', device_type: 'web' },
    ]);
  });
});
