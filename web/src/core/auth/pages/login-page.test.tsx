import { act, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../../test/fake-fetch';
import { installFakeShell } from '../../../test/fake-shell';
import { navigateFullPage } from '../../api/page-location';
import { WEB_APP_ORIGIN } from '../../config';
import { clearLanguageCookie, makeUser, makeWorkspace, renderAuthRoute, storeSignedIn, tokenAnswer } from '../auth-test-utils';
import { LoginPage } from './login-page';

vi.mock('../../api/page-location', () => ({ navigateFullPage: vi.fn() }));
const build = vi.hoisted(() => ({ version: 'desktop-v0.5.10' }));
vi.mock('../../version/build-version', () => ({
  get buildVersion() {
    return build.version;
  },
}));

let server: FakeServer;

beforeEach(() => {
  clearLanguageCookie();
  vi.mocked(navigateFullPage).mockClear();
  vi.spyOn(toast, 'error').mockImplementation(() => 0);
  server = installFakeFetch();
  server.on('GET', '/health', { body: { version: '1.0.0' } });
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
  server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

function renderLogin(path = '/login') {
  return renderAuthRoute(path, '/login', <LoginPage />);
}

async function requestCode(user: ReturnType<typeof userEvent.setup>) {
  server.on('POST', '/v1/auth/magic-link/request', { body: { ok: true } });
  await user.type(screen.getByRole('textbox', { name: 'Email' }), 'ada@example.com');
  await user.click(screen.getByRole('button', { name: 'Send login code' }));
  return screen.findByPlaceholderText('000 000');
}

describe('e-mailed code', { timeout: 20_000 }, () => {
  it('formats the code as typed, enables "Log in" only at six digits and sends the digits without the space', async () => {
    const user = userEvent.setup();
    server.on('POST', '/v1/auth/verify-code', { body: tokenAnswer() });
    renderLogin('/login?redirect=%2Fcli-auth%3Fport%3D5000');

    const codeField = await requestCode(user);
    expect(server.requestsTo('POST', '/v1/auth/magic-link/request')[0].json).toEqual({ email: 'ada@example.com' });
    expect(screen.getByText('ada@example.com').tagName).toBe('STRONG');
    await waitFor(() => expect(codeField).toHaveFocus());
    expect(codeField).toHaveAttribute('autocomplete', 'one-time-code');

    await user.type(codeField, '12a345');
    expect(codeField).toHaveValue('123 45');
    expect(screen.getByRole('button', { name: 'Log in' })).toBeDisabled();

    await user.type(codeField, '67');
    expect(codeField).toHaveValue('123 456');
    await user.click(screen.getByRole('button', { name: 'Log in' }));

    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent('/cli-auth?port=5000');
    expect(server.requestsTo('POST', '/v1/auth/verify-code')[0].json).toEqual({ email: 'ada@example.com', code: '123456' });
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-2');
    expect(localStorage.getItem('zobrin_workspace_id')).toBe('ws-1');
  });

  it('on a refused code shows the error, empties the field and focuses it', async () => {
    const user = userEvent.setup();
    server.on('POST', '/v1/auth/verify-code', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'bad code' } } });
    renderLogin();
    const codeField = await requestCode(user);
    await user.type(codeField, '111111');
    await user.click(screen.getByRole('button', { name: 'Log in' }));

    expect(await screen.findByText('Invalid or expired code. Please try again.')).toBeInTheDocument();
    expect(codeField).toHaveValue('');
    expect(codeField).toHaveFocus();
    // Told once, in the card: no toast says it again in other words.
    expect(screen.getAllByRole('alert')).toHaveLength(1);
    expect(toast.error).not.toHaveBeenCalled();

    await user.click(screen.getByRole('button', { name: 'Use a different email' }));
    expect(screen.queryByText('Invalid or expired code. Please try again.')).not.toBeInTheDocument();
    expect(screen.getByRole('textbox', { name: 'Email' })).toHaveValue('ada@example.com');
  });

  it('shows the send failure and stays on the e-mail step', async () => {
    const user = userEvent.setup();
    server.on('POST', '/v1/auth/magic-link/request', 'network-error');
    renderLogin();
    await user.type(screen.getByRole('textbox', { name: 'Email' }), 'ada@example.com');
    await user.click(screen.getByRole('button', { name: 'Send login code' }));
    expect(await screen.findByText('Failed to send code. Please try again.')).toBeInTheDocument();
    expect(screen.queryByPlaceholderText('000 000')).not.toBeInTheDocument();
  });

  it.each([
    [429, 'RATE_LIMITED', 'Too many wrong codes for this address. Try again in 30 seconds.'],
    [400, 'BAD_REQUEST', 'Too many wrong attempts. Please request a new code.'],
  ])('tells a locked code (%i %s) apart from a wrong one', async (status, code, message) => {
    const user = userEvent.setup();
    server.on('POST', '/v1/auth/verify-code', { status, body: { error: { code, message } } });
    renderLogin();
    await user.type(await requestCode(user), '111111');
    await user.click(screen.getByRole('button', { name: 'Log in' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Too many wrong attempts. Please wait a moment, then try again or request a new code.');
    expect(toast.error).not.toHaveBeenCalled();
  });

  it('offers "Resend code" once its wait is over, and sends a new code', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
      server.on('POST', '/v1/auth/verify-code', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'bad code' } } });
      renderLogin();
      const codeField = await requestCode(user);
      const resend = screen.getByRole('button', { name: 'Resend code in 30 s' });
      expect(resend).toBeDisabled();
      await user.type(codeField, '111111');
      await user.click(screen.getByRole('button', { name: 'Log in' }));
      await screen.findByRole('alert');

      await act(() => vi.advanceTimersByTimeAsync(29_000));
      expect(resend).toHaveTextContent('Resend code in 1 s');
      await act(() => vi.advanceTimersByTimeAsync(1_000));
      expect(resend).toHaveTextContent(/^Resend code$/);
      await user.click(resend);

      expect(await screen.findByText('We sent you a new code.')).toHaveAttribute('role', 'status');
      expect(server.requestsTo('POST', '/v1/auth/magic-link/request')).toHaveLength(2);
      expect(screen.queryByRole('alert')).not.toBeInTheDocument();
      expect(resend).toHaveTextContent('Resend code in 30 s');
      expect(codeField).toHaveFocus();
    } finally {
      vi.useRealTimers();
    }
  });

  it('ignores an unsafe redirect and lands on "/"', async () => {
    const user = userEvent.setup();
    server.on('POST', '/v1/auth/verify-code', { body: tokenAnswer() });
    renderLogin('/login?redirect=//elsewhere.example/steal');
    await user.type(await requestCode(user), '123456');
    await user.click(screen.getByRole('button', { name: 'Log in' }));
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(/^\/$/);
  });
});

describe('sign-ins that arrive by address', { timeout: 20_000 }, () => {
  it('verifies a magic token and goes on to the redirect', async () => {
    server.on('POST', '/v1/auth/magic-link/verify', { body: tokenAnswer() });
    renderLogin('/login?magic_token=tok-1&redirect=/w/acme/goals');
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent('/w/acme/goals');
    expect(server.requestsTo('POST', '/v1/auth/magic-link/verify')).toHaveLength(1);
    expect(server.requestsTo('POST', '/v1/auth/magic-link/verify')[0].json).toEqual({ token: 'tok-1' });
  });

  it('exchanges a web hand-off, keeps the carried intent and marks the provider', async () => {
    server.on('POST', '/v1/auth/web/exchange', { body: tokenAnswer() });
    renderLogin(`/login?handoff=h-1#intent=${encodeURIComponent('Write the report')}`);
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent(/^\/$/);
    expect(server.requestsTo('POST', '/v1/auth/web/exchange')[0].json).toEqual({ code: 'h-1' });
    expect(sessionStorage.getItem('zobrin_pending_intent')).toBe('Write the report');
    expect(localStorage.getItem('zobrin_auth_provider')).toBe('google');
  });

  it('shows the magic-link error when the exchange is refused', async () => {
    server.on('POST', '/v1/auth/magic-link/verify', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'expired' } } });
    storeSignedIn();
    renderLogin('/login?magic_token=old');
    expect(await screen.findByText('Magic link is invalid or expired. Please request a new one.')).toBeInTheDocument();
  });

  it.each([
    ['dev', true],
    ['desktop-v0.5.10', false],
  ])('in a %s build takes the development token pair: %s', async (version, taken) => {
    build.version = version;
    try {
      renderLogin('/login?dev_token=dev-a&dev_refresh=dev-r&redirect=/w/acme');
      if (taken) {
        expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent('/w/acme');
        expect(localStorage.getItem('zobrin_access_token')).toBe('dev-a');
        expect(localStorage.getItem('zobrin_refresh_token')).toBe('dev-r');
      } else {
        expect(screen.getByRole('heading', { name: 'Sign in — or create your workspace' })).toBeInTheDocument();
        expect(localStorage.getItem('zobrin_access_token')).toBeNull();
      }
    } finally {
      build.version = 'desktop-v0.5.10';
    }
  });

  it('keeps the sign-up plan and campaign', () => {
    renderLogin('/login?plan=team&utm_source=news&utm_campaign=spring&utm_term=ignored');
    expect(localStorage.getItem('zobrin_signup_plan')).toBe('team');
    expect(JSON.parse(localStorage.getItem('zobrin_signup_utm') ?? '{}')).toEqual({ utm_source: 'news', utm_campaign: 'spring' });
  });
});

describe('identity providers', { timeout: 20_000 }, () => {
  it('in a browser keeps the return point and sends the page to the provider', async () => {
    const user = userEvent.setup();
    server.on('GET', '/v1/auth/github', { body: { url: 'https://github.example/authorize?x=1' } });
    renderLogin('/login?redirect=/w/acme/settings');
    await user.click(screen.getByRole('button', { name: 'Sign in with GitHub' }));
    await waitFor(() => expect(navigateFullPage).toHaveBeenCalledWith('https://github.example/authorize?x=1'));
    expect(sessionStorage.getItem('zobrin_oauth_return_to')).toBe('/w/acme/settings');
    expect(screen.getByRole('button', { name: 'Redirecting...' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Sign in with Google' })).toBeDisabled();
  });

  it('in a browser tells why a provider cannot be used and re-enables the buttons', async () => {
    const user = userEvent.setup();
    const message = 'Sign-in with Google is not configured on this server. Use the e-mailed code instead.';
    server.on('GET', '/v1/auth/google', { status: 400, body: { error: { code: 'PROVIDER_NOT_CONFIGURED', message } } });
    renderLogin();
    await user.click(screen.getByRole('button', { name: 'Sign in with Google' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(message));
    expect(screen.getByRole('button', { name: 'Sign in with Google' })).toBeEnabled();
    expect(navigateFullPage).not.toHaveBeenCalled();
  });

  it('in the shell opens the desktop hand-off page in the browser and re-enables after 3 s', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const shell = installFakeShell();
      const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
      renderLogin();
      await user.click(screen.getByRole('button', { name: 'Sign in with Microsoft' }));
      await waitFor(() => expect(shell.invocationsOf('open_external')).toEqual([{ url: `${WEB_APP_ORIGIN}/desktop-auth` }]));
      expect(screen.getByRole('button', { name: 'Sign in with Google' })).toBeDisabled();

      await act(() => vi.advanceTimersByTimeAsync(3000));
      expect(screen.getByRole('button', { name: 'Sign in with Microsoft' })).toBeEnabled();
      expect(server.requests.filter((r) => r.path.startsWith('/v1/auth/'))).toHaveLength(0);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('language', { timeout: 20_000 }, () => {
  it.each([
    ['de', 'Melde dich an — oder erstelle deinen Workspace'],
    ['es', 'Inicia sesión — o crea tu espacio de trabajo'],
    ['pt-BR', 'Entre — ou crie seu espaço de trabalho'],
  ])('speaks the stored language %s', async (code, title) => {
    document.cookie = `zobrin_lang=${code}; path=/`;
    renderLogin();
    expect(screen.getByRole('heading', { name: title })).toBeInTheDocument();
  });

  it('takes the browser language on a first visit, stores it, and follows the switcher', async () => {
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('pt-PT');
    const user = userEvent.setup();
    renderLogin();
    expect(screen.getByRole('button', { name: 'Entrar com Google' })).toBeInTheDocument();
    expect(localStorage.getItem('zobrin_lang')).toBe('pt-BR');
    expect(document.cookie).toContain('zobrin_lang=pt-BR');

    await user.click(screen.getByRole('button', { name: 'DE' }));
    expect(screen.getByRole('button', { name: 'Mit Google anmelden' })).toBeInTheDocument();
    expect(localStorage.getItem('zobrin_lang')).toBe('de');
    expect(document.cookie).toContain('zobrin_lang=de');
  });
});

describe('already signed in', { timeout: 20_000 }, () => {
  it('offers to continue or to sign out', async () => {
    storeSignedIn();
    server.on('POST', '/v1/auth/revoke', { status: 204 });
    const user = userEvent.setup();
    renderLogin('/login?redirect=/w/acme/tasks');
    expect(screen.getByRole('heading', { name: "You're already signed in" })).toBeInTheDocument();
    expect(await screen.findByText('Ada Lovelace')).toBeInTheDocument();
    expect(screen.getByText('ada@example.com')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Sign out and use a different account' }));
    expect(await screen.findByRole('heading', { name: 'Sign in — or create your workspace' })).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/auth/revoke')[0].json).toEqual({ refresh_token: 'refresh-1' });
    expect(localStorage.getItem('zobrin_access_token')).toBeNull();
  });
});
