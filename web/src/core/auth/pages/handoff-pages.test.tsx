import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../../test/fake-fetch';
import { navigateFullPage } from '../../api/page-location';
import { makeUser, makeWorkspace, renderAuthRoute, storeSignedIn } from '../auth-test-utils';
import { CliAuthPage, cliCallbackPort } from './cli-auth-page';
import { DesktopAuthPage } from './desktop-auth-page';

vi.mock('../../api/page-location', () => ({ navigateFullPage: vi.fn() }));

let server: FakeServer;

beforeEach(() => {
  vi.mocked(navigateFullPage).mockClear();
  vi.spyOn(toast, 'error').mockImplementation(() => 0);
  server = installFakeFetch();
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
  server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('desktop hand-off page', { timeout: 20_000 }, () => {
  it('sends a signed-out visitor to sign in first, with the way back', async () => {
    renderAuthRoute('/desktop-auth', '/desktop-auth', <DesktopAuthPage />);
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent('/login?redirect=/desktop-auth');
  });

  it('hands a fresh one-time code to the app by deep link, and fetches another on "Open Zobrin app"', async () => {
    storeSignedIn();
    server.once('POST', '/v1/auth/desktop/handoff', { body: { code: 'c/1+' } });
    server.once('POST', '/v1/auth/desktop/handoff', { body: { code: 'c2' } });
    renderAuthRoute('/desktop-auth', '/desktop-auth', <DesktopAuthPage />);

    expect(await screen.findByText(/Your browser should ask to open the Zobrin app/)).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Opening Zobrin…' })).toBeInTheDocument();
    expect(navigateFullPage).toHaveBeenCalledExactlyOnceWith('zobrin://auth/callback?code=c%2F1%2B');
    expect(server.requestsTo('POST', '/v1/auth/desktop/handoff')[0].json).toEqual({});

    await userEvent.click(screen.getByRole('button', { name: 'Open Zobrin app' }));
    await waitFor(() => expect(navigateFullPage).toHaveBeenLastCalledWith('zobrin://auth/callback?code=c2'));
  });

  it('offers "Try again" when the code cannot be had', async () => {
    storeSignedIn();
    server.once('POST', '/v1/auth/desktop/handoff', { status: 500, body: { error: { code: 'INTERNAL', message: 'x' } } });
    server.on('POST', '/v1/auth/desktop/handoff', { body: { code: 'c3' } });
    renderAuthRoute('/desktop-auth', '/desktop-auth', <DesktopAuthPage />);
    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await waitFor(() => expect(navigateFullPage).toHaveBeenCalledWith('zobrin://auth/callback?code=c3'));
  });
});

describe('command-line hand-off page', { timeout: 20_000 }, () => {
  it.each([
    ['80', null],
    ['1023', null],
    ['1024', 1024],
    ['5000', 5000],
    ['65535', 65535],
    ['65536', null],
    ['50.5', null],
    ['5000abc', null],
    ['', null],
    [null, null],
  ])('reads port %j as %j', (value, port) => {
    expect(cliCallbackPort(value)).toBe(port);
  });

  it('sends a signed-out visitor to sign in with the whole address to come back to, whatever the port', async () => {
    renderAuthRoute('/cli-auth?port=80&scope=workspace', '/cli-auth', <CliAuthPage />);
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(
      '/login?redirect=%2Fcli-auth%3Fport%3D80%26scope%3Dworkspace',
    );
  });

  it('refuses a port outside 1024–65535', () => {
    storeSignedIn();
    renderAuthRoute('/cli-auth?port=80', '/cli-auth', <CliAuthPage />);
    expect(screen.getByRole('heading', { name: 'Invalid sign-in link' })).toBeInTheDocument();
    expect(
      screen.getByText((_, element) => element?.tagName === 'P' && element.textContent === 'This page is opened by zobrin login from your terminal — run that command and use the link it prints.'),
    ).toBeInTheDocument();
  });

  it.each([
    ['report_only', 'report-only', " token — it can log sessions and usage but can't read or change anything else."],
    ['workspace', 'workspace', ' token — it can act in Zobrin as you.'],
    [null, 'workspace', ' token — it can act in Zobrin as you.'],
  ])('asks to authorize a %s token and hands the code to the loopback port', async (scope, word, tail) => {
    storeSignedIn();
    server.on('POST', '/v1/auth/cli/handoff', { body: { code: 'k 1' } });
    const path = scope ? `/cli-auth?port=5000&scope=${scope}` : '/cli-auth?port=5000';
    renderAuthRoute(path, '/cli-auth', <CliAuthPage />);

    expect(screen.getByRole('heading', { name: 'Authorize this terminal?' })).toBeInTheDocument();
    expect(
      screen.getByText(
        (_, element) =>
          element?.tagName === 'P' &&
          element.textContent === `A zobrin login command on this computer is asking for a ${word}${tail}`,
      ),
    ).toBeInTheDocument();
    expect(screen.getByText(word, { selector: 'strong' })).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Authorize' }));
    expect(await screen.findByText('Done — return to your terminal. You can close this tab.')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/auth/cli/handoff')[0].json).toEqual({ scope: scope ?? 'workspace' });
    expect(navigateFullPage).toHaveBeenCalledExactlyOnceWith('http://127.0.0.1:5000/callback?code=k%201');
  });

  it('shows the failure and lets the user try again or cancel', async () => {
    storeSignedIn();
    server.on('POST', '/v1/auth/cli/handoff', 'network-error');
    renderAuthRoute('/cli-auth?port=5000&scope=report_only', '/cli-auth', <CliAuthPage />);
    await userEvent.click(screen.getByRole('button', { name: 'Authorize' }));
    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeEnabled();
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(/^\/$/);
    expect(navigateFullPage).not.toHaveBeenCalled();
  });
});
