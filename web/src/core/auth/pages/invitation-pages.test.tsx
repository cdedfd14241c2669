import { act, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../../test/fake-fetch';
import { navigateFullPage, reloadPage } from '../../api/page-location';
import { makeUser, makeWorkspace, renderAuthRoute, storeSignedIn, tokenAnswer } from '../auth-test-utils';
import { AcceptInvitePage } from './accept-invite-page';
import { InvitePendingPage } from './invite-pending-page';

vi.mock('../../api/page-location', () => ({ navigateFullPage: vi.fn(), reloadPage: vi.fn() }));

let server: FakeServer;

function apiError(code: string, message: string) {
  return { error: { code, message } };
}

function footer() {
  return screen.getByText('Zobrin — Work session intelligence');
}

beforeEach(() => {
  vi.mocked(navigateFullPage).mockClear();
  vi.mocked(reloadPage).mockClear();
  vi.spyOn(toast, 'error').mockImplementation(() => 0);
  server = installFakeFetch();
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
  server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('invitation by link', { timeout: 20_000 }, () => {
  const info = { workspace_name: 'Acme', invitee_name: 'Ada', session_disclosure: { detail: 'Admins see session titles.' } };

  function renderAccept(path = '/accept-invite?token=inv-1') {
    return renderAuthRoute(path, '/accept-invite', <AcceptInvitePage />);
  }

  it('explains a link without a token', () => {
    renderAccept('/accept-invite');
    expect(screen.getByRole('heading', { name: 'Invalid invite' })).toBeInTheDocument();
    expect(screen.getByText('No invite token found in this link.')).toBeInTheDocument();
    expect(footer()).toBeInTheDocument();
  });

  it.each([
    ['BAD_REQUEST', 'Invite has expired', 'Invite expired', 'This invite link has expired. Ask the workspace owner to send a new invite.'],
    ['NOT_FOUND', 'No such invite', 'Invalid invite', 'This invite link is invalid or has already been used.'],
    ['BAD_REQUEST', 'Token malformed', 'Invalid invite', 'Failed to load invite details. Please try again.'],
    ['INTERNAL', 'db', 'Invalid invite', 'Failed to load invite details. Please try again.'],
  ])('on %s "%s" shows %s', async (code, message, heading, text) => {
    server.on('GET', '/v1/team/invites/info', { status: code === 'INTERNAL' ? 500 : 400, body: apiError(code, message) });
    renderAccept();
    expect(screen.getByText('Loading invite…')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: heading })).toBeInTheDocument();
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('asks a signed-out visitor to sign in and come back to the same invitation', async () => {
    server.on('GET', '/v1/team/invites/info', { body: { data: info } });
    renderAccept();
    expect(await screen.findByText('Sign in to your Zobrin account to accept this invite.')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Acme' })).toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/team/invites/info')[0].path).toBe('/v1/team/invites/info?token=inv-1');
    await userEvent.click(screen.getByRole('button', { name: 'Sign in to accept' }));
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(
      '/login?redirect=%2Faccept-invite%3Ftoken%3Dinv-1',
    );
  });

  it('joins, then switches to the new workspace after 1.5 s and goes home', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    storeSignedIn();
    server.on('GET', '/v1/team/invites/info', { body: { data: info } });
    server.on('POST', '/v1/team/invites/accept', { body: { data: { workspace_id: 'ws-9' } } });
    server.on('POST', '/v1/auth/switch-workspace', { body: { ...tokenAnswer('9'), workspace_id: 'ws-9' } });
    renderAccept();

    expect(await screen.findByText('Before you join')).toBeInTheDocument();
    expect(screen.getByText('Admins see session titles.')).toBeInTheDocument();
    expect(screen.getByText('Ada', { selector: 'strong' })).toBeInTheDocument();
    await userEvent.setup({ advanceTimers: vi.advanceTimersByTime }).click(screen.getByRole('button', { name: 'Accept and join' }));

    expect(await screen.findByText("You're in!")).toBeInTheDocument();
    expect(screen.getByText('Redirecting to your dashboard…')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/team/invites/accept')[0].json).toEqual({ token: 'inv-1' });
    await act(() => vi.advanceTimersByTimeAsync(1400));
    expect(server.requestsTo('POST', '/v1/auth/switch-workspace')).toHaveLength(0);
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(/^\/$/);
    expect(server.requestsTo('POST', '/v1/auth/switch-workspace')[0].json).toEqual({ workspace_id: 'ws-9' });
    expect(localStorage.getItem('zobrin_workspace_id')).toBe('ws-9');
  });

  it('shows why joining failed and lets the user try again', async () => {
    storeSignedIn();
    server.on('GET', '/v1/team/invites/info', { body: { data: { workspace_name: 'Acme', invitee_name: 'Ada' } } });
    server.on('POST', '/v1/team/invites/accept', { status: 409, body: apiError('CONFLICT', 'Already a member') });
    renderAccept();
    await userEvent.click(await screen.findByRole('button', { name: 'Accept and join' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Already a member');
    expect(screen.queryByText('Before you join')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Accept and join' })).toBeEnabled();
  });
});

describe('pending invitation', { timeout: 20_000 }, () => {
  function renderPending() {
    return renderAuthRoute('/invite-pending', '/invite-pending', <InvitePendingPage />);
  }

  it('sends a signed-out visitor to sign in', async () => {
    renderPending();
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent('/login');
  });

  it('goes home when the account is no longer waiting', async () => {
    storeSignedIn();
    server.on('GET', '/v1/team/invites/mine', { status: 404, body: apiError('MEMBER_NOT_FOUND', 'none') });
    renderPending();
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(/^\/$/);
  });

  it('offers "Try again" when the invitation cannot be read', async () => {
    storeSignedIn();
    server.on('GET', '/v1/team/invites/mine', 'network-error');
    renderPending();
    expect(screen.getByText('Checking your invite…')).toBeInTheDocument();
    expect(await screen.findByText('Could not load your invite. Please try again.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(reloadPage).toHaveBeenCalledTimes(1);
  });

  it('accepts the invitation and opens the dashboard 1.2 s later', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    storeSignedIn();
    server.on('GET', '/v1/team/invites/mine', { body: { data: { workspace_name: 'Acme', expired: false } } });
    server.on('POST', '/v1/team/invites/accept-mine', { status: 204 });
    renderPending();
    expect(await screen.findByText('Your account is ready — accept the invite to enter the workspace.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Sign in with a different account' })).toBeInTheDocument();

    await userEvent.setup({ advanceTimers: vi.advanceTimersByTime }).click(screen.getByRole('button', { name: 'Accept and join' }));
    expect(await screen.findByText('Taking you to your dashboard…')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Sign in with a different account' })).not.toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/team/invites/accept-mine')[0].json).toEqual({});
    await act(() => vi.advanceTimersByTimeAsync(1100));
    expect(navigateFullPage).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(navigateFullPage).toHaveBeenCalledExactlyOnceWith('/');
  });

  it('starts a workspace of its own, storing only the new tokens', async () => {
    storeSignedIn();
    server.on('GET', '/v1/team/invites/mine', { body: { data: { workspace_name: 'Acme', expired: false } } });
    server.on('POST', '/v1/workspaces/start-own', { body: { access_token: 'own-a', refresh_token: 'own-r' } });
    renderPending();
    await userEvent.click(await screen.findByRole('button', { name: 'start your own workspace' }));
    await waitFor(() => expect(navigateFullPage).toHaveBeenCalledExactlyOnceWith('/'));
    expect(localStorage.getItem('zobrin_access_token')).toBe('own-a');
    expect(localStorage.getItem('zobrin_refresh_token')).toBe('own-r');
    expect(localStorage.getItem('zobrin_workspace_id')).toBe('ws-1');
  });

  it('for an expired invitation asks for a fresh one, even when that request fails', async () => {
    storeSignedIn();
    server.on('GET', '/v1/team/invites/mine', { body: { data: { workspace_name: 'Acme', expired: true } } });
    server.on('POST', '/v1/team/invites/request-resend', { status: 500, body: apiError('INTERNAL', 'x') });
    server.on('POST', '/v1/workspaces/start-own', { status: 403, body: apiError('FORBIDDEN', 'Workspace limit reached') });
    renderPending();

    expect(await screen.findByRole('heading', { name: 'Invite expired' })).toBeInTheDocument();
    expect(screen.getByText('Acme', { selector: 'strong' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Request a new invite' }));
    expect(
      await screen.findByText(
        'Done — the admins of Acme have been asked to send you a fresh invite. You can close this page, or start your own workspace meanwhile.',
      ),
    ).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Request a new invite' })).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Start your own workspace' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Workspace limit reached');
    expect(footer()).toBeInTheDocument();
  });

  it('signs out to use a different account', async () => {
    storeSignedIn();
    server.on('GET', '/v1/team/invites/mine', { body: { data: { workspace_name: 'Acme', expired: false } } });
    server.on('POST', '/v1/auth/revoke', { status: 204 });
    renderPending();
    await userEvent.click(await screen.findByRole('button', { name: 'Sign in with a different account' }));
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent('/login');
    expect(localStorage.getItem('zobrin_access_token')).toBeNull();
  });
});
