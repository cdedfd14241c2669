import { screen } from '@testing-library/react';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../../test/fake-fetch';
import { makeUser, makeWorkspace, renderAuthRoute, tokenAnswer } from '../auth-test-utils';
import { AuthVerifyPage } from './auth-verify-page';

let server: FakeServer;

beforeEach(() => {
  vi.spyOn(toast, 'error').mockImplementation(() => 0);
  server = installFakeFetch();
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
  server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('magic-link page', { timeout: 20_000 }, () => {
  it('signs in with the token and lands on "/"', async () => {
    server.on('POST', '/v1/auth/magic-link/verify', { body: tokenAnswer() });
    renderAuthRoute('/auth/verify?token=t-1', '/auth/verify', <AuthVerifyPage />);
    expect(screen.getByText('Signing you in with your magic link.')).toBeInTheDocument();
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(/^\/$/);
    expect(server.requestsTo('POST', '/v1/auth/magic-link/verify')[0].json).toEqual({ token: 't-1' });
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-2');
  });

  it.each([
    ['/auth/verify', 'Missing token'],
    ['/auth/verify?token=old', 'This link has expired'],
  ])('at %s shows "Link invalid" with %s', async (path, message) => {
    server.on('POST', '/v1/auth/magic-link/verify', { status: 400, body: { error: { code: 'BAD_REQUEST', message } } });
    renderAuthRoute(path, '/auth/verify', <AuthVerifyPage />);
    expect(await screen.findByRole('heading', { name: 'Link invalid' })).toBeInTheDocument();
    expect(screen.getByText(message)).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Back to login' })).toHaveAttribute('href', '/login');
  });
});
