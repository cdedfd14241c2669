import fs from 'node:fs';
import path from 'node:path';
import { generateSync } from 'otplib';
import { afterEach, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

const opened: TestApp[] = [];
afterEach(async () => {
  // The last app owns the shared directory and removes it; the others were closed when replaced.
  await opened.pop()?.close();
  opened.length = 0;
});

async function start(env: Record<string, string> = {}) {
  const t = await startTestApp(env);
  opened.push(t);
  return t;
}

const codeAt = (t: TestApp, secret: string) => generateSync({ secret, epoch: Math.floor(t.clock.now() / 1000) });
const storedRow = (t: TestApp, userId: string) =>
  t.app.services.db.prepare('SELECT secret, pending_secret FROM user_mfa WHERE user_id = ?').get(userId) as { secret: string | null; pending_secret: string | null };

async function enrol(t: TestApp, email: string) {
  const tokens = await t.signIn(email);
  const me = await t.call('GET', '/v1/me', { token: tokens.access_token });
  const started = await t.call('POST', '/v1/me/mfa/enroll/start', { token: tokens.access_token, body: {} });
  const secret = started.json.data.secret as string;
  expect(storedRow(t, me.json.data.user_id).pending_secret).not.toContain(secret);
  const verified = await t.call('POST', '/v1/me/mfa/enroll/verify', { token: tokens.access_token, body: { code: codeAt(t, secret) } });
  expect(verified.status).toBe(200);
  t.clock.advance(60_000);
  return { secret, userId: me.json.data.user_id as string };
}

/** Signs in by e-mailed code, which must stop at the second step, and sends a fresh authenticator code. */
async function signInWithSecondStep(t: TestApp, email: string, secret: string) {
  await t.call('POST', '/v1/auth/magic-link/request', { body: { email } });
  const first = await t.call('POST', '/v1/auth/verify-code', { body: { email, code: t.latestCode(email) } });
  expect(first.json).toEqual({ mfa_required: true, mfa_token: expect.any(String) });
  const second = await t.call('POST', '/v1/auth/mfa/verify', { body: { mfa_token: first.json.mfa_token, code: codeAt(t, secret) } });
  return { status: second.status, signedIn: typeof second.json?.access_token === 'string' };
}

describe('authenticator secrets at rest', () => {
  it('stores the secret sealed with the configured key, and another key cannot open it', async () => {
    const key = Buffer.alloc(32, 1).toString('hex');
    const t = await start({ ZOBRIN_SERVER_SECRET_KEY: key });
    const { secret, userId } = await enrol(t, 'sealed@example.com');
    const stored = storedRow(t, userId).secret!;
    expect(stored).toMatch(/^sealed:/);
    expect(stored).not.toContain(secret);
    expect(fs.existsSync(path.join(t.dir, 'keys', 'server.key'))).toBe(false);
    expect(await signInWithSecondStep(t, 'sealed@example.com', secret)).toEqual({ status: 200, signedIn: true });

    // The same database under a different key still asks for the second step, and never lets it through.
    await t.app.close();
    const other = await start({ ZOBRIN_SERVER_DATA_DIR: t.dir, ZOBRIN_SERVER_SECRET_KEY: Buffer.alloc(32, 2).toString('hex') });
    t.clock.advance(60_000);
    other.clock.current = t.clock.current;
    const answer = await signInWithSecondStep(other, 'sealed@example.com', secret);
    expect(answer.signedIn).toBe(false);
    expect(answer.status).toBeGreaterThanOrEqual(400);
  });

  it('keeps a secret stored in the clear working and seals it at the next start, with an owner-only key file', async () => {
    const t = await start();
    const { secret, userId } = await enrol(t, 'clear@example.com');
    // A row as written before secrets were sealed.
    t.app.services.db.prepare('UPDATE user_mfa SET secret = ? WHERE user_id = ?').run(secret, userId);
    expect(await signInWithSecondStep(t, 'clear@example.com', secret)).toEqual({ status: 200, signedIn: true });

    await t.app.close();
    const restarted = await start({ ZOBRIN_SERVER_DATA_DIR: t.dir });
    restarted.clock.current = t.clock.current + 60_000;
    const stored = storedRow(restarted, userId).secret!;
    expect(stored).toMatch(/^sealed:/);
    expect(stored).not.toContain(secret);
    expect(await signInWithSecondStep(restarted, 'clear@example.com', secret)).toEqual({ status: 200, signedIn: true });
    expect(fs.statSync(path.join(t.dir, 'keys', 'server.key')).mode & 0o777).toBe(0o600);
  });
});
