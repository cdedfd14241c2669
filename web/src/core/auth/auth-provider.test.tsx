import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { installFakeShell } from '../../test/fake-shell';
import { captureAttribution } from './attribution';
import { AuthProvider, useAuth } from './auth-provider';
import { clearLanguageCookie, makeUser, storeSignedIn, tokenAnswer } from './auth-test-utils';

let server: FakeServer;
let currentPath = '';

function PathProbe() {
  currentPath = useLocation().pathname;
  return null;
}

function wrapper({ children }: { children: ReactNode }) {
  return (
    <MemoryRouter initialEntries={['/w/acme']}>
      <AuthProvider>
        {children}
        <Routes>
          <Route path="*" element={<PathProbe />} />
        </Routes>
      </AuthProvider>
    </MemoryRouter>
  );
}

function renderAuth() {
  return renderHook(() => useAuth(), { wrapper });
}

function zoneIs(zone: string): void {
  vi.spyOn(Intl.DateTimeFormat.prototype, 'resolvedOptions').mockReturnValue({
    ...new Intl.DateTimeFormat().resolvedOptions(),
    timeZone: zone,
  });
}

beforeEach(() => {
  clearLanguageCookie();
  server = installFakeFetch();
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('signing in', () => {
  it('applies a token answer: stores tokens and ids, mirrors them to the shell and loads the user', async () => {
    const shell = installFakeShell();
    const { result } = renderAuth();
    expect(result.current.accessToken).toBeNull();

    let outcome;
    await act(async () => {
      outcome = await result.current.login(tokenAnswer('7'));
    });

    expect(outcome).toEqual({ type: 'ok' });
    expect(result.current.accessToken).toBe('access-7');
    expect(result.current.workspaceId).toBe('ws-1');
    expect(localStorage.getItem('zobrin_refresh_token')).toBe('refresh-7');
    expect(localStorage.getItem('zobrin_actor_id')).toBe('actor-1');
    await waitFor(() => expect(result.current.user?.display_name).toBe('Ada Lovelace'));
    await waitFor(() =>
      expect(shell.invocationsOf('plugin:zobrin-mobile|sync_tokens')).toEqual([
        { payload: { accessToken: 'access-7', refreshToken: 'refresh-7' } },
      ]),
    );
  });

  it('stores nothing for a workspace-selection answer and hands back the choice', async () => {
    const { result } = renderAuth();
    const workspaces = [
      { workspace_id: 'ws-1', name: 'Acme', role: 'owner' },
      { workspace_id: 'ws-2', name: 'Side', role: 'member' },
    ];
    let outcome;
    await act(async () => {
      outcome = await result.current.login({ workspace_selection_token: 'sel-1', workspaces });
    });
    expect(outcome).toEqual({ type: 'select_workspace', selectionToken: 'sel-1', workspaces });
    expect(localStorage.getItem('zobrin_access_token')).toBeNull();

    server.on('POST', '/v1/auth/select-workspace', { body: { ...tokenAnswer('8'), workspace_id: 'ws-2' } });
    await act(() => result.current.selectWorkspace('sel-1', 'ws-2'));
    expect(server.requestsTo('POST', '/v1/auth/select-workspace')[0].json).toEqual({
      workspace_selection_token: 'sel-1',
      workspace_id: 'ws-2',
      device_type: 'web',
    });
    expect(result.current.workspaceId).toBe('ws-2');
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-8');
  });

  it('switches workspace by replacing both tokens and the workspace id', async () => {
    storeSignedIn();
    server.on('POST', '/v1/auth/switch-workspace', { body: { ...tokenAnswer('9'), workspace_id: 'ws-3' } });
    const { result } = renderAuth();
    await act(() => result.current.switchWorkspace('ws-3'));
    expect(server.requestsTo('POST', '/v1/auth/switch-workspace')[0].json).toEqual({ workspace_id: 'ws-3' });
    expect(result.current.accessToken).toBe('access-9');
    expect(localStorage.getItem('zobrin_workspace_id')).toBe('ws-3');
  });
});

describe('attribution', () => {
  it('is captured once from the landing address, with trimmed and cut fields', () => {
    captureAttribution(`?utm_source=%20news%20&utm_medium=&ph_landing=${'x'.repeat(250)}`, 'https://ref.example/');
    const stored = JSON.parse(localStorage.getItem('zobrin_attribution') ?? '{}');
    expect(stored).toMatchObject({ utm_source: 'news', referrer: 'https://ref.example/', landing_page: 'x'.repeat(200) });
    expect(stored).not.toHaveProperty('utm_medium');
    expect(Number.isNaN(Date.parse(stored.captured_at))).toBe(false);

    captureAttribution('?utm_source=other', '');
    expect(JSON.parse(localStorage.getItem('zobrin_attribution') ?? '{}').utm_source).toBe('news');
  });

  it('stores nothing when the address carries no attribution', () => {
    captureAttribution('?tab=plate', '');
    expect(localStorage.getItem('zobrin_attribution')).toBeNull();
  });

  it('is sent once, silently, without the capture time; a failed send is repeated at the next sign-in', async () => {
    captureAttribution('?ph_did=anon-1&utm_campaign=spring&ph_ref=friend', 'https://ignored.example/');
    server.once('POST', '/v1/auth/attribution', { status: 500, body: { error: { code: 'INTERNAL', message: 'x' } } });
    server.on('POST', '/v1/auth/attribution', { status: 204 });
    const { result } = renderAuth();

    await act(() => result.current.login(tokenAnswer('1')));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/auth/attribution')).toHaveLength(1));
    expect(localStorage.getItem('zobrin_attribution_sent')).toBeNull();

    await act(() => result.current.login(tokenAnswer('2')));
    await waitFor(() => expect(localStorage.getItem('zobrin_attribution_sent')).toBe('1'));
    await act(() => result.current.login(tokenAnswer('3')));

    const sends = server.requestsTo('POST', '/v1/auth/attribution');
    expect(sends).toHaveLength(2);
    expect(sends[1].json).toEqual({ anonymous_id: 'anon-1', utm_campaign: 'spring', referrer: 'friend' });
  });
});

describe('the user record', () => {
  it.each([
    ['UTC', 'Europe/Madrid', 'Europe/Madrid'],
    [null, 'America/Sao_Paulo', 'America/Sao_Paulo'],
    ['UTC', 'UTC', null],
    ['Europe/London', 'Europe/Madrid', null],
  ])('with time zone %s and browser zone %s patches %s', async (stored, browser, patched) => {
    zoneIs(browser);
    storeSignedIn();
    server.on('GET', '/v1/me', { body: { data: makeUser({ timezone: stored }) } });
    server.on('PATCH', '/v1/me', (request) => ({ body: { data: makeUser(request.json as Record<string, unknown>) } }));
    const { result } = renderAuth();
    await waitFor(() => expect(result.current.user).not.toBeNull());
    await new Promise((resolve) => setTimeout(resolve, 20));
    const patches = server.requestsTo('PATCH', '/v1/me').map((r) => r.json);
    expect(patches).toEqual(patched ? [{ timezone: patched }] : []);
    if (patched) expect(result.current.user?.timezone).toBe(patched);
  });

  it('offers the sign-in page language as the locale of a user without one', async () => {
    zoneIs('Europe/Berlin');
    localStorage.setItem('zobrin_lang', 'de');
    storeSignedIn();
    server.on('GET', '/v1/me', { body: { data: makeUser({ locale: null }) } });
    server.on('PATCH', '/v1/me', (request) => ({ body: { data: makeUser({ locale: null, ...(request.json as Record<string, unknown>) }) } }));
    const { result } = renderAuth();
    await waitFor(() => expect(result.current.user?.locale).toBe('de'));
    expect(server.requestsTo('PATCH', '/v1/me').map((r) => r.json)).toEqual([{ locale: 'de' }]);
  });
});

describe('signing out', () => {
  it('revokes the refresh token, clears storage and state, tells the shell and goes to /login', async () => {
    storeSignedIn();
    const shell = installFakeShell();
    server.on('POST', '/v1/auth/revoke', { status: 500, body: { error: { code: 'X', message: 'down' } } });
    const { result } = renderAuth();
    await waitFor(() => expect(result.current.user).not.toBeNull());

    await act(() => result.current.logout());

    expect(server.requestsTo('POST', '/v1/auth/revoke')[0].json).toEqual({ refresh_token: 'refresh-1' });
    for (const key of ['zobrin_access_token', 'zobrin_refresh_token', 'zobrin_actor_id', 'zobrin_workspace_id']) {
      expect(localStorage.getItem(key)).toBeNull();
    }
    expect(result.current).toMatchObject({ accessToken: null, actorId: null, workspaceId: null, user: null, workspaces: [] });
    expect(currentPath).toBe('/login');
    await waitFor(() => expect(shell.invocationsOf('plugin:zobrin-mobile|clear_tokens')).toHaveLength(1));
  });
});

it('refuses to be used outside its holder', () => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  expect(() => renderHook(() => useAuth())).toThrow('useAuth must be used within an AuthProvider');
});
