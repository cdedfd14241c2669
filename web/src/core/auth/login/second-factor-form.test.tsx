import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../../test/fake-fetch';
import { clearLanguageCookie, makeUser, makeWorkspace, renderAuthRoute, tokenAnswer } from '../auth-test-utils';
import { LoginPage } from '../pages/login-page';
import { isSecondFactorComplete, secondFactorInput } from './second-factor-form';

let server: FakeServer;
beforeEach(() => {
  clearLanguageCookie();
  server = installFakeFetch();
  server.on('GET', '/health', { body: { version: '1.0.0' } });
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
  server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
  server.on('POST', '/v1/auth/magic-link/request', { body: { ok: true } });
  server.on('POST', '/v1/auth/verify-code', { body: { mfa_required: true, mfa_token: 'zmf_1' } });
});

describe('the second step of sign-in', { timeout: 20_000 }, () => {
  it.each([
    ['12 34 56', '123456', true],
    ['1234', '1234', false],
    ['K3F9Q-2MZ7W', 'k3f9q-2mz7w', true],
    ['k3f9q2mz7w', 'k3f9q2mz7w', false],
  ])('"%s" is kept as "%s" (complete: %s)', (typed, kept, complete) => {
    expect(secondFactorInput(typed)).toBe(kept);
    expect(isSecondFactorComplete(kept)).toBe(complete);
  });

  it('holds the tokens until the authenticator code checks out, and says so on a wrong code', async () => {
    const user = userEvent.setup();
    renderAuthRoute('/login', '/login', <LoginPage />);
    await user.type(screen.getByRole('textbox', { name: 'Email' }), 'ada@example.com');
    await user.click(screen.getByRole('button', { name: 'Send login code' }));
    await user.type(await screen.findByPlaceholderText('000 000'), '123456');
    await user.click(screen.getByRole('button', { name: 'Log in' }));

    const codeField = await screen.findByRole('textbox', { name: 'Authentication code' });
    expect(localStorage.getItem('zobrin_access_token')).toBeNull();
    server.once('POST', '/v1/auth/mfa/verify', { status: 400, body: { error: { code: 'INVALID_MFA_CODE', message: 'Invalid code — try again' } } });
    await user.type(codeField, '000000');
    await user.click(screen.getByRole('button', { name: 'Verify' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Invalid code — try again');

    server.on('POST', '/v1/auth/mfa/verify', { body: tokenAnswer() });
    await user.type(codeField, '654321');
    await user.click(screen.getByRole('button', { name: 'Verify' }));
    expect(await screen.findByRole('status', { name: 'location' })).toHaveTextContent('/');
    expect(server.requestsTo('POST', '/v1/auth/mfa/verify').at(-1)!.json).toEqual({ mfa_token: 'zmf_1', code: '654321' });
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-2');
  });
});
