import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../../test/fake-fetch';
import { makeUser, makeWorkspace, renderAuthRoute, tokenAnswer } from '../auth-test-utils';
import { readOAuthState } from '../oauth-state';
import { AuthCallbackPage } from './auth-callback-page';

let server: FakeServer;

function encodeState(payload: unknown): string {
  const base64url = btoa(JSON.stringify(payload)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  return `nonce.${base64url}.sig`;
}

function renderCallback(query: string) {
  return renderAuthRoute(`/auth/callback?${query}`, '/auth/callback', <AuthCallbackPage />);
}

async function landedAt(): Promise<string> {
  return (await screen.findByRole('status', { name: 'location' })).textContent ?? '';
}

beforeEach(() => {
  vi.spyOn(toast, 'error').mockImplementation(() => 0);
  server = installFakeFetch();
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
  server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('reading the provider state', () => {
  it.each([
    [encodeState({ provider: 'google', intent: 'connector' }), { provider: 'google', intent: 'connector' }],
    [encodeState({ provider: 'microsoft' }), { provider: 'microsoft', intent: 'login' }],
    [encodeState({ intent: 'login' }), { provider: 'github', intent: 'login' }],
    ['nonce.%%%not-base64.sig', { provider: 'github', intent: 'login' }],
    ['no-dots-at-all', { provider: 'github', intent: 'login' }],
    [`nonce.${btoa('null')}`, { provider: 'github', intent: 'login' }],
  ])('reads %s', (state, expected) => {
    expect(readOAuthState(state)).toEqual(expected);
  });
});

describe('identity-provider return', { timeout: 20_000 }, () => {
  it('without code or state goes back to sign-in', async () => {
    renderCallback('code=abc');
    expect(await landedAt()).toBe('/login?error=missing_params');
  });

  it('signs in, remembers the provider and goes to the stored return point once', async () => {
    sessionStorage.setItem('zobrin_oauth_return_to', '/w/acme/goals');
    const state = encodeState({ provider: 'google', intent: 'login' });
    server.on('POST', '/v1/auth/google/callback', { body: tokenAnswer() });
    renderCallback(`code=abc&state=${state}`);

    expect(screen.getByText('Signing you in...')).toBeInTheDocument();
    expect(await landedAt()).toBe('/w/acme/goals');
    expect(server.requestsTo('POST', '/v1/auth/google/callback')[0].json).toEqual({ code: 'abc', state, device_type: 'web' });
    expect(localStorage.getItem('zobrin_auth_provider')).toBe('google');
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-2');
    expect(sessionStorage.getItem('zobrin_oauth_return_to')).toBeNull();
  });

  it('treats an unreadable state as a GitHub sign-in', async () => {
    server.on('POST', '/v1/auth/github/callback', { body: tokenAnswer() });
    renderCallback('code=abc&state=garbage');
    expect(await landedAt()).toBe('/');
    expect(server.requestsTo('POST', '/v1/auth/github/callback')).toHaveLength(1);
  });

  it('reports a linked connector account on the return point', async () => {
    sessionStorage.setItem('zobrin_oauth_return_to', '/w/acme/settings/connectors?tab=all');
    server.on('POST', '/v1/auth/github/callback', { body: { linked: true, provider_email: 'ada+gh@example.com' } });
    renderCallback(`code=abc&state=${encodeState({ provider: 'github', intent: 'connector' })}`);
    expect(await landedAt()).toBe('/w/acme/settings/connectors?tab=all&linked=ada%2Bgh%40example.com');
    expect(localStorage.getItem('zobrin_access_token')).toBeNull();
  });

  it.each([
    ['connector', { error: { code: 'CONFLICT', message: 'Already linked elsewhere' } }, '/?link_error=Already%20linked%20elsewhere'],
    ['connector', { error: { code: 'CONFLICT', message: '' } }, '/?link_error=Conflict'],
    ['login', { error: { code: 'BAD_REQUEST', message: 'bad code' } }, '/login?error=auth_failed'],
  ])('on a failed %s return lands on %s', async (intent, body, landing) => {
    server.on('POST', '/v1/auth/github/callback', { status: 409, body });
    renderCallback(`code=abc&state=${encodeState({ provider: 'github', intent })}`);
    expect(await landedAt()).toBe(landing);
  });

  it('ignores a foreign stored return point', async () => {
    sessionStorage.setItem('zobrin_oauth_return_to', '//elsewhere.example');
    server.on('POST', '/v1/auth/github/callback', { body: tokenAnswer() });
    renderCallback('code=abc&state=x.y');
    expect(await landedAt()).toBe('/');
  });

  it('lets an account in several workspaces choose one, and lands on "/" with its tokens', async () => {
    const workspaces = [
      { workspace_id: 'ws-1', name: 'Acme', role: 'owner' },
      { workspace_id: 'ws-2', name: 'Side project', role: 'member' },
    ];
    server.on('POST', '/v1/auth/github/callback', { body: { workspace_selection_token: 'sel-1', workspaces } });
    server.once('POST', '/v1/auth/select-workspace', { status: 500, body: { error: { code: 'INTERNAL', message: 'x' } } });
    server.on('POST', '/v1/auth/select-workspace', { body: { ...tokenAnswer('5'), workspace_id: 'ws-2' } });
    renderCallback('code=abc&state=x.y');

    expect(await screen.findByRole('heading', { name: 'Choose a workspace' })).toBeInTheDocument();
    expect(screen.getByText('You have access to multiple workspaces. Pick one to continue.')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: /Side project/ }));
    expect(await screen.findByText('Failed to select workspace. Please try again.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Acme/ })).toBeEnabled();

    await userEvent.click(screen.getByRole('button', { name: /Side project/ }));
    expect(await landedAt()).toBe('/');
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-5');
    expect(localStorage.getItem('zobrin_workspace_id')).toBe('ws-2');
  });
});
