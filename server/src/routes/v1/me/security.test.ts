import { generateSync } from 'otplib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

const codeAt = (secret: string, offsetSeconds = 0) => generateSync({ secret, epoch: Math.floor(t.clock.now() / 1000) + offsetSeconds });

/** Signs in and turns two-factor on; answers the tokens, the secret and the recovery codes. */
async function withMfa(email: string) {
  const tokens = await t.signIn(email);
  const started = await t.call('POST', '/v1/me/mfa/enroll/start', { token: tokens.access_token, body: {} });
  expect(started.status).toBe(200);
  const { secret, otpauth_url: url } = started.json.data as { secret: string; otpauth_url: string };
  expect(url).toMatch(/^otpauth:\/\/totp\/Zobrin:/);
  const verified = await t.call('POST', '/v1/me/mfa/enroll/verify', { token: tokens.access_token, body: { code: codeAt(secret) } });
  expect(verified.status).toBe(200);
  // Past the enrolment code's step and the one after it, so tests start from unused steps.
  t.clock.advance(60_000);
  return { tokens, secret, recoveryCodes: verified.json.data.recovery_codes as string[] };
}

async function firstStep(email: string) {
  await t.call('POST', '/v1/auth/magic-link/request', { body: { email } });
  return t.call('POST', '/v1/auth/verify-code', { body: { email, code: t.latestCode(email) } });
}

describe('two-factor authentication', () => {
  it('refuses a wrong first code and keeps two-factor off', async () => {
    const tokens = await t.signIn('mfa-wrong@example.com');
    await t.call('POST', '/v1/me/mfa/enroll/start', { token: tokens.access_token, body: {} });
    const answer = await t.call('POST', '/v1/me/mfa/enroll/verify', { token: tokens.access_token, body: { code: '000000' } });
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toBe('Invalid code — try again');
    expect((await t.call('GET', '/v1/me/mfa', { token: tokens.access_token })).json.data).toEqual({ enabled: false });
  });

  it('holds every sign-in at a second step that takes a code within one step either side, once', async () => {
    const { secret } = await withMfa('mfa-sign-in@example.com');
    const first = await firstStep('mfa-sign-in@example.com');
    expect(first.json).toEqual({ mfa_required: true, mfa_token: expect.any(String) });
    expect(first.json.access_token).toBeUndefined();

    const tooOld = await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: first.json.mfa_token, code: codeAt(secret, -60) } });
    expect(tooOld.status).toBe(400);
    const code = codeAt(secret, -30);
    const second = await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: first.json.mfa_token, code } });
    expect(second.status).toBe(200);
    expect(second.json.access_token).toEqual(expect.any(String));

    // The same code again, on a fresh sign-in, is a replay.
    const again = await firstStep('mfa-sign-in@example.com');
    const replay = await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: again.json.mfa_token, code } });
    expect(replay.status).toBe(400);
  });

  it('asks for the second step on hand-offs too', async () => {
    const { secret } = await withMfa('mfa-handoff@example.com');
    const first = await firstStep('mfa-handoff@example.com');
    const tokens = (await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: first.json.mfa_token, code: codeAt(secret) } })).json;
    const handoff = await t.call('POST', '/v1/auth/desktop/handoff', { token: tokens.access_token, body: {} });
    const exchanged = await t.call('POST', '/v1/auth/desktop/exchange', { body: { code: handoff.json.code } });
    expect(exchanged.json.mfa_required).toBe(true);
  });

  it('ends a second step after five wrong codes', async () => {
    const { secret } = await withMfa('mfa-guess@example.com');
    const first = await firstStep('mfa-guess@example.com');
    for (let i = 0; i < 5; i += 1) {
      expect((await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: first.json.mfa_token, code: '999999' } })).status).toBe(400);
    }
    const late = await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: first.json.mfa_token, code: codeAt(secret) } });
    expect(late.json.error.message).toBe('Too many wrong codes. Please sign in again.');
  });

  it('takes each recovery code once', async () => {
    const { recoveryCodes } = await withMfa('mfa-recovery@example.com');
    expect(recoveryCodes).toHaveLength(10);
    const first = await firstStep('mfa-recovery@example.com');
    expect((await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: first.json.mfa_token, code: recoveryCodes[0] } })).status).toBe(200);
    const again = await firstStep('mfa-recovery@example.com');
    expect((await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: again.json.mfa_token, code: recoveryCodes[0] } })).status).toBe(400);
  });

  it('disables only with a valid code', async () => {
    const { tokens, secret } = await withMfa('mfa-disable@example.com');
    expect((await t.call('POST', '/v1/me/mfa/disable', { token: tokens.access_token, body: { code: '123456' } })).json.error.message).toBe('Invalid code');
    expect((await t.call('POST', '/v1/me/mfa/disable', { token: tokens.access_token, body: { code: codeAt(secret) } })).status).toBe(200);
    expect((await firstStep('mfa-disable@example.com')).json.access_token).toEqual(expect.any(String));
  });
});

describe('API tokens', () => {
  it('shows the token once, keeps only its prefix, works as a bearer token and stops at once when revoked', async () => {
    const tokens = await t.signIn('api-token@example.com');
    const created = await t.call('POST', '/v1/me/api-tokens', { token: tokens.access_token, body: { name: '  CLI on my laptop ' } });
    expect(created.status).toBe(201);
    const { token, token_id: tokenId, name } = created.json.data;
    expect(name).toBe('CLI on my laptop');
    const listed = (await t.call('GET', '/v1/me/api-tokens', { token: tokens.access_token })).json.data;
    expect(listed).toEqual([expect.objectContaining({ token_id: tokenId, token_prefix: token.slice(0, 12), last_used_at: null })]);
    expect(JSON.stringify(listed)).not.toContain(token);
    const stored = t.app.services.db.prepare('SELECT token_hash FROM api_tokens WHERE token_id = ?').pluck().get(tokenId) as string;
    expect(stored).not.toContain(token);

    expect((await t.call('GET', '/v1/me', { token })).status).toBe(200);
    expect((await t.call('GET', '/v1/me/api-tokens', { token: tokens.access_token })).json.data[0].last_used_at).not.toBeNull();
    expect((await t.call('DELETE', `/v1/me/api-tokens/${tokenId}`, { token: tokens.access_token })).status).toBe(204);
    expect((await t.call('GET', '/v1/me', { token })).status).toBe(401);
  });
});

describe('signed-in devices', () => {
  it('lists sign-ins by device and signing one out ends its access and refresh tokens at once', async () => {
    const laptop = await t.signIn('devices@example.com');
    await t.call('POST', '/v1/auth/magic-link/request', { body: { email: 'devices@example.com' } });
    const phone = (
      await t.call('POST', '/v1/auth/verify-code', {
        body: { email: 'devices@example.com', code: t.latestCode('devices@example.com') },
        headers: { 'user-agent': 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36' },
      })
    ).json;
    const sessions = (await t.call('GET', '/v1/me/sessions', { token: laptop.access_token })).json.data as { token_id: string; device_name: string | null }[];
    expect(sessions).toHaveLength(2);
    const phoneSession = sessions.find((session) => session.device_name === 'Chrome on Linux')!;
    expect((await t.call('DELETE', `/v1/me/sessions/${phoneSession.token_id}`, { token: laptop.access_token })).status).toBe(204);
    expect((await t.call('GET', '/v1/me', { token: phone.access_token })).status).toBe(401);
    expect((await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: phone.refresh_token } })).status).toBe(401);
    expect((await t.call('GET', '/v1/me', { token: laptop.access_token })).status).toBe(200);
  });

  it("refuses to sign out someone else's device", async () => {
    const mine = await t.signIn('device-owner@example.com');
    const theirs = await t.signIn('device-stranger@example.com');
    const [session] = (await t.call('GET', '/v1/me/sessions', { token: theirs.access_token })).json.data;
    expect((await t.call('DELETE', `/v1/me/sessions/${session.token_id}`, { token: mine.access_token })).status).toBe(404);
    expect((await t.call('GET', '/v1/me', { token: theirs.access_token })).status).toBe(200);
  });
});
