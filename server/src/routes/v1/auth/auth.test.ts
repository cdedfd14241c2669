import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

const MINUTE = 60_000;

describe('POST /auth/magic-link/request and /auth/verify-code', () => {
  it('signs a new user in with the e-mailed code, creating the account and its own workspace', async () => {
    const requested = await t.call('POST', '/v1/auth/magic-link/request', { body: { email: 'New.Person@Example.com' } });
    expect(requested.status).toBe(200);
    const code = t.latestCode('new.person@example.com');
    expect(t.printed.join('\n')).toContain(code);

    const verified = await t.call('POST', '/v1/auth/verify-code', { body: { email: 'new.person@example.com', code } });
    expect(verified.status).toBe(200);
    expect(verified.json).toMatchObject({ token_type: 'Bearer', expires_in: 900 });
    expect(verified.json.actor_id).toMatch(/^act_/);

    const me = await t.call('GET', '/v1/me', { token: verified.json.access_token });
    expect(me.json.data).toMatchObject({ email: 'new.person@example.com', display_name: 'New Person', role: 'owner', plate_capacity: 25 });
    expect(me.json.data.workspace_id).toBe(verified.json.workspace_id);
  });

  it('stores tokens, codes and links only as hashes, the local outbox included', async () => {
    const tokens = await t.signIn('hashes@example.com');
    const code = t.latestCode('hashes@example.com');
    const magic = decodeURIComponent(t.latestMagicToken('hashes@example.com'));
    const invited = await t.call('POST', '/v1/team/invites', { token: tokens.access_token, body: { email: 'hash-invitee@example.com', role: 'member' } });
    expect(invited.status).toBe(201);
    const inviteToken = /token=(\S+)/.exec(t.app.services.outbox.listFor('hash-invitee@example.com', 1)[0]!.body)![1]!;
    const db = t.app.services.db;
    const tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'").pluck().all() as string[];
    const dump = JSON.stringify(tables.map((table) => db.prepare(`SELECT * FROM "${table}"`).all()));
    for (const secret of [tokens.access_token, tokens.refresh_token, magic, inviteToken, `code is ${code}`, `code: ${code}`]) {
      expect(dump).not.toContain(secret);
    }
    expect(dump).toContain('Your sign-in code is [redacted]');
  });

  it('signs an existing user into the same account and workspace again', async () => {
    const first = await t.signIn('again@example.com');
    const second = await t.signIn('again@example.com');
    expect(second.actor_id).toBe(first.actor_id);
    expect(second.workspace_id).toBe(first.workspace_id);
  });

  it.each([
    ['a wrong code', async (email: string) => (t.latestCode(email) === '000000' ? '111111' : '000000'), /Invalid or expired code/],
    ['an expired code', async (email: string) => { t.clock.advance(11 * MINUTE); return t.latestCode(email); }, /expired/],
  ])('refuses %s with 400 and a clear message', async (_name, pickCode, message) => {
    const email = `refuse-${Math.random().toString(36).slice(2)}@example.com`;
    await t.call('POST', '/v1/auth/magic-link/request', { body: { email } });
    const answer = await t.call('POST', '/v1/auth/verify-code', { body: { email, code: await pickCode(email) } });
    expect(answer.status).toBe(400);
    expect(answer.json.error).toEqual({ code: 'BAD_REQUEST', message: expect.stringMatching(message) });
    expect(t.app.services.users.findByEmail(email)).toBeNull();
  });

  it('refuses a code used before', async () => {
    const email = 'reuse-code@example.com';
    await t.signIn(email);
    const again = await t.call('POST', '/v1/auth/verify-code', { body: { email, code: t.latestCode(email) } });
    expect(again.status).toBe(400);
  });

  it('keeps earlier unexpired codes valid after a new request, and a sign-in spends them all', async () => {
    const email = 'earlier@example.com';
    await t.call('POST', '/v1/auth/magic-link/request', { body: { email } });
    const older = t.latestCode(email);
    await t.call('POST', '/v1/auth/magic-link/request', { body: { email } });
    const newer = t.latestCode(email);
    expect((await t.call('POST', '/v1/auth/verify-code', { body: { email, code: older } })).status).toBe(200);
    expect((await t.call('POST', '/v1/auth/verify-code', { body: { email, code: newer } })).status).toBe(400);
  });

  it.each([
    [{ email: 'not-an-email' }],
    [{}],
    [{ email: 'a@example.com', extra: true }],
  ])('refuses the bad request body %j with 400', async (requestBody) => {
    const answer = await t.call('POST', '/v1/auth/magic-link/request', { body: requestBody });
    expect(answer.status).toBe(400);
    expect(answer.json.error.code).toBe('BAD_REQUEST');
  });

  it('refuses a code that is not six digits', async () => {
    const answer = await t.call('POST', '/v1/auth/verify-code', { body: { email: 'a@example.com', code: '123 456' } });
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toMatch(/code/);
  });
});

describe('limits on sign-in', () => {
  const OWNER = '10.0.0.1';
  const STRANGER = '10.0.0.66';
  const request = (app: TestApp, email: string, from: string) => app.call('POST', '/v1/auth/magic-link/request', { body: { email }, from });
  const verify = (app: TestApp, email: string, code: string, from: string) => app.call('POST', '/v1/auth/verify-code', { body: { email, code }, from });
  const wrongFor = (code: string) => (code === '123456' ? '654321' : '123456');

  it('answers RATE_LIMITED after the configured number of requests for one address from one requester', async () => {
    const limited = await startTestApp({ ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '2' });
    try {
      expect((await request(limited, 'busy@example.com', OWNER)).status).toBe(200);
      expect((await request(limited, 'busy@example.com', OWNER)).status).toBe(200);
      const refused = await request(limited, 'busy@example.com', OWNER);
      expect(refused.status).toBe(429);
      expect(refused.json.error.code).toBe('RATE_LIMITED');
      expect(limited.app.services.outbox.listFor('busy@example.com', 10)).toHaveLength(2);
      limited.clock.advance(11 * MINUTE);
      expect((await request(limited, 'busy@example.com', OWNER)).status).toBe(200);
    } finally {
      await limited.close();
    }
  });

  it("does not let a stranger's requests use up the owner's", async () => {
    const limited = await startTestApp({ ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '2' });
    try {
      for (let n = 0; n < 4; n += 1) await request(limited, 'victim@example.com', STRANGER);
      expect((await request(limited, 'victim@example.com', STRANGER)).status).toBe(429);
      expect((await request(limited, 'victim@example.com', OWNER)).status).toBe(200);
    } finally {
      await limited.close();
    }
  });

  it("does not let a stranger's wrong codes lock the owner out", async () => {
    const email = 'locked-out@example.com';
    await request(t, email, OWNER);
    const code = t.latestCode(email);
    for (let n = 0; n < 6; n += 1) expect((await verify(t, email, wrongFor(code), STRANGER)).status).toBeGreaterThanOrEqual(400);
    expect((await verify(t, email, code, OWNER)).status).toBe(200);
  });

  it('closes the codes to a requester after five wrong tries, even for the right code', async () => {
    const email = 'attempts@example.com';
    await request(t, email, STRANGER);
    const code = t.latestCode(email);
    for (let n = 0; n < 5; n += 1) expect((await verify(t, email, wrongFor(code), STRANGER)).status).toBe(400);
    t.clock.advance(1_000);
    const closed = await verify(t, email, code, STRANGER);
    expect(closed.status).toBe(400);
    expect(closed.json.error.message).toMatch(/Too many wrong attempts/);
  });

  it('makes requesters that keep guessing an address wait longer and longer, but not a clean one', async () => {
    const email = 'guessed@example.com';
    await request(t, email, OWNER);
    const code = t.latestCode(email);
    for (let n = 0; n < 5; n += 1) await verify(t, email, wrongFor(code), '10.0.1.1');
    expect((await verify(t, email, wrongFor(code), '10.0.1.2')).status).toBe(400);
    const held = await verify(t, email, code, '10.0.1.2');
    expect(held.status).toBe(429);
    expect(held.json.error).toEqual({ code: 'RATE_LIMITED', message: 'Too many wrong codes for this address. Try again in 2 seconds.' });
    t.clock.advance(2_000);
    expect((await verify(t, email, wrongFor(code), '10.0.1.2')).status).toBe(400);
    expect((await verify(t, email, wrongFor(code), '10.0.1.2')).json.error.message).toMatch(/Try again in 4 seconds/);
    expect((await verify(t, email, code, OWNER)).status).toBe(200);
  });

  it('keeps its counts across a restart', async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-limits-'));
    const settings = { ZOBRIN_SERVER_DATA_DIR: dataDir, ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '2' };
    try {
      const before = await startTestApp(settings);
      await request(before, 'restart@example.com', OWNER);
      await request(before, 'restart@example.com', OWNER);
      await before.close();
      const after = await startTestApp(settings);
      expect((await request(after, 'restart@example.com', OWNER)).status).toBe(429);
      await after.close();
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});

describe('POST /auth/magic-link/verify', () => {
  it('signs in once with the mailed link token', async () => {
    const email = 'magic@example.com';
    await t.call('POST', '/v1/auth/magic-link/request', { body: { email } });
    const token = decodeURIComponent(t.latestMagicToken(email));
    const first = await t.call('POST', '/v1/auth/magic-link/verify', { body: { token } });
    expect(first.status).toBe(200);
    expect(first.json.access_token).toBeTruthy();
    const second = await t.call('POST', '/v1/auth/magic-link/verify', { body: { token } });
    expect(second.status).toBe(400);
  });

  it('refuses an expired link with a message about expiry', async () => {
    const email = 'magic-late@example.com';
    await t.call('POST', '/v1/auth/magic-link/request', { body: { email } });
    t.clock.advance(16 * MINUTE);
    const answer = await t.call('POST', '/v1/auth/magic-link/verify', { body: { token: decodeURIComponent(t.latestMagicToken(email)) } });
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toMatch(/expired/);
  });
});

describe('access tokens', () => {
  it('answers 401 without a token, with an unknown token and with an expired one', async () => {
    const tokens = await t.signIn('expiry@example.com');
    expect((await t.call('GET', '/v1/me')).status).toBe(401);
    expect((await t.call('GET', '/v1/me', { token: 'zat_unknown' })).status).toBe(401);
    expect((await t.call('GET', '/v1/me', { token: tokens.access_token })).status).toBe(200);
    t.clock.advance(16 * MINUTE);
    const expired = await t.call('GET', '/v1/me', { token: tokens.access_token });
    expect(expired.status).toBe(401);
    expect(expired.json.error.code).toBe('UNAUTHORIZED');
  });
});

describe('POST /auth/refresh', () => {
  it('rotates the pair: the new tokens work and the old refresh token is spent', async () => {
    const tokens = await t.signIn('rotate@example.com');
    const rotated = await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: tokens.refresh_token, device_type: 'web' } });
    expect(rotated.status).toBe(200);
    expect(rotated.json.refresh_token).not.toBe(tokens.refresh_token);
    expect((await t.call('GET', '/v1/me', { token: rotated.json.access_token })).status).toBe(200);
  });

  it('answers two refreshes of the same token at once with working pairs of the same sign-in', async () => {
    const tokens = await t.signIn('concurrent@example.com');
    const refresh = () => t.call('POST', '/v1/auth/refresh', { body: { refresh_token: tokens.refresh_token, device_type: 'web' } });
    const [first, second] = await Promise.all([refresh(), refresh()]);
    expect([first.status, second.status]).toEqual([200, 200]);
    t.clock.advance(29_000);
    const late = await refresh();
    expect(late.status).toBe(200);
    for (const pair of [first.json, second.json, late.json]) {
      expect(pair).toMatchObject({ actor_id: tokens.actor_id, workspace_id: tokens.workspace_id });
      expect((await t.call('GET', '/v1/me', { token: pair.access_token })).status).toBe(200);
      expect((await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: pair.refresh_token } })).status).toBe(200);
    }
  });

  it('treats a refresh token reused after the grace window as theft and ends the whole sign-in', async () => {
    const tokens = await t.signIn('reuse@example.com');
    const rotated = await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: tokens.refresh_token } });
    t.clock.advance(31_000);
    const reused = await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: tokens.refresh_token } });
    expect(reused.status).toBe(401);
    expect(reused.json.error.code).toBe('TOKEN_REUSED');
    expect((await t.call('GET', '/v1/me', { token: rotated.json.access_token })).status).toBe(401);
    expect((await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: rotated.json.refresh_token } })).status).toBe(401);
  });

  it('refuses an unknown or expired refresh token', async () => {
    expect((await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: 'zrt_nope' } })).status).toBe(401);
    const tokens = await t.signIn('old-refresh@example.com');
    t.clock.advance(31 * 24 * 60 * MINUTE);
    expect((await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: tokens.refresh_token } })).status).toBe(401);
  });
});

describe('POST /auth/revoke', () => {
  it('ends the sign-in: its access token answers 401 and its refresh token is refused', async () => {
    const tokens = await t.signIn('revoke@example.com');
    const other = await t.signIn('revoke@example.com');
    expect((await t.call('POST', '/v1/auth/revoke', { body: { refresh_token: tokens.refresh_token } })).status).toBe(200);
    expect((await t.call('GET', '/v1/me', { token: tokens.access_token })).status).toBe(401);
    expect((await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: tokens.refresh_token } })).status).toBe(401);
    expect((await t.call('GET', '/v1/me', { token: other.access_token })).status).toBe(200);
  });
});

describe('hand-offs', () => {
  it.each(['desktop', 'web'])('exchanges a %s hand-off code once for tokens of the same account and workspace', async (kind) => {
    const tokens = await t.signIn(`handoff-${kind}@example.com`);
    const handoff = await t.call('POST', `/v1/auth/${kind}/handoff`, { token: tokens.access_token, body: {} });
    expect(handoff.status).toBe(200);
    const exchanged = await t.call('POST', `/v1/auth/${kind}/exchange`, { body: { code: handoff.json.code, device_name: 'Zobrin Desktop' } });
    expect(exchanged.status).toBe(200);
    expect(exchanged.json).toMatchObject({ actor_id: tokens.actor_id, workspace_id: tokens.workspace_id });
    expect((await t.call('POST', `/v1/auth/${kind}/exchange`, { body: { code: handoff.json.code } })).status).toBe(400);
  });

  it('refuses an expired hand-off code', async () => {
    const tokens = await t.signIn('handoff-late@example.com');
    const handoff = await t.call('POST', '/v1/auth/desktop/handoff', { token: tokens.access_token, body: {} });
    t.clock.advance(3 * MINUTE);
    const answer = await t.call('POST', '/v1/auth/desktop/exchange', { body: { code: handoff.json.code } });
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toMatch(/expired/);
  });

  it('gives the command line a report-only token that cannot read the account', async () => {
    const tokens = await t.signIn('cli@example.com');
    const handoff = await t.call('POST', '/v1/auth/cli/handoff', { token: tokens.access_token, body: { scope: 'report_only' } });
    const exchanged = await t.call('POST', '/v1/auth/cli/exchange', { body: { code: handoff.json.code } });
    expect(exchanged.status).toBe(200);
    const refused = await t.call('GET', '/v1/me', { token: exchanged.json.access_token });
    expect(refused.status).toBe(403);
    const again = await t.call('POST', '/v1/auth/cli/handoff', { token: exchanged.json.access_token, body: { scope: 'workspace' } });
    expect(again.status).toBe(403);
  });

  it('refuses a scope that is not offered', async () => {
    const tokens = await t.signIn('cli-scope@example.com');
    expect((await t.call('POST', '/v1/auth/cli/handoff', { token: tokens.access_token, body: { scope: 'admin' } })).status).toBe(400);
  });
});

describe('identity providers', () => {
  it.each(['/v1/auth/google', '/v1/auth/github', '/v1/auth/microsoft'])('%s says plainly that it is not configured', async (url) => {
    const answer = await t.call('GET', url);
    expect(answer.status).toBe(400);
    expect(answer.json.error.code).toBe('PROVIDER_NOT_CONFIGURED');
    expect(answer.json.error.message).toMatch(/not configured/);
  });

  it('refuses a provider callback the same way', async () => {
    const answer = await t.call('POST', '/v1/auth/github/callback', { body: { code: 'x', state: 'y', device_type: 'web' } });
    expect(answer.json.error.code).toBe('PROVIDER_NOT_CONFIGURED');
  });
});

describe('POST /auth/attribution', () => {
  it('keeps the first record of the account', async () => {
    const tokens = await t.signIn('attribution@example.com');
    const answer = await t.call('POST', '/v1/auth/attribution', { token: tokens.access_token, body: { utm_source: 'newsletter' } });
    expect(answer.status).toBe(200);
    await t.call('POST', '/v1/auth/attribution', { token: tokens.access_token, body: { utm_source: 'later' } });
    const stored = t.app.services.db.prepare('SELECT record_json FROM sign_up_attributions').pluck().all() as string[];
    expect(stored).toEqual([JSON.stringify({ utm_source: 'newsletter' })]);
  });
});

describe('clean-up of expired sign-in records', () => {
  it('drops local mail older than a day when the server starts', async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-purge-'));
    try {
      const before = await startTestApp({ ZOBRIN_SERVER_DATA_DIR: dataDir });
      before.clock.advance(-25 * 60 * MINUTE);
      await before.call('POST', '/v1/auth/magic-link/request', { body: { email: 'old-mail@example.com' } });
      await before.close();
      const after = await startTestApp({ ZOBRIN_SERVER_DATA_DIR: dataDir });
      expect(after.app.services.db.prepare('SELECT COUNT(*) FROM outbox').pluck().get()).toBe(0);
      await after.close();
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });

  it('drops expired codes, tokens and old local mail, and keeps live sign-ins working', async () => {
    const old = await t.signIn('purge-old@example.com');
    t.clock.advance(31 * 24 * 60 * MINUTE);
    const live = await t.signIn('purge-live@example.com');
    t.app.services.purgeExpired();
    const db = t.app.services.db;
    expect(db.prepare("SELECT COUNT(*) FROM sign_in_challenges WHERE email = 'purge-old@example.com'").pluck().get()).toBe(0);
    expect(t.app.services.outbox.listFor('purge-old@example.com', 5)).toEqual([]);
    expect(t.app.services.outbox.listFor('purge-live@example.com', 5)).toHaveLength(1);
    expect((await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: old.refresh_token } })).status).toBe(401);
    expect((await t.call('GET', '/v1/me', { token: live.access_token })).status).toBe(200);
  });
});
