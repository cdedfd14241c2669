import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { hashSecret } from '../../../infra/secrets.js';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { SoftwareAuthenticator } from '../../../test-support/software-authenticator.js';

const ORIGIN = 'http://localhost:3000';
const OPERATOR = 'ops@example.com';
let t: TestApp;

beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_OPERATOR_EMAILS: ` Other@example.com , ${OPERATOR.toUpperCase()} ` });
});
afterAll(() => t.close());

/** Calls under /v1/admin as a signed-in user, with a console session when one is given. */
function admin(who: Tokens, session?: string) {
  const headers: Record<string, string> = session ? { 'x-admin-session-token': session } : {};
  return {
    get: (url: string) => t.call('GET', `/v1/admin${url}`, { token: who.access_token, headers }),
    post: (url: string, body: unknown = {}) => t.call('POST', `/v1/admin${url}`, { token: who.access_token, headers, body }),
  };
}

async function registerPasskey(who: Tokens, authenticator: SoftwareAuthenticator, label = 'Work laptop', session?: string) {
  const options = await admin(who, session).post('/webauthn/register/start');
  expect(options.status).toBe(200);
  return admin(who, session).post('/webauthn/register/finish', { response: authenticator.register(options.json.data), device_label: label });
}

async function signInWithPasskey(who: Tokens, authenticator: SoftwareAuthenticator) {
  const options = await admin(who).post('/webauthn/auth/start');
  return admin(who).post('/webauthn/auth/finish', { response: authenticator.authenticate(options.json.data) });
}

/** Each operator's first passkey, registered on first use. */
const passkeys = new Map<string, SoftwareAuthenticator>();

/** A fresh operator sign-in with a registered passkey and an open console session. */
async function operatorSession(email = OPERATOR) {
  const who = await t.signIn(email);
  let authenticator = passkeys.get(email);
  if (!authenticator) {
    authenticator = new SoftwareAuthenticator(ORIGIN);
    expect((await registerPasskey(who, authenticator)).status).toBe(200);
    passkeys.set(email, authenticator);
  }
  const signedIn = await signInWithPasskey(who, authenticator);
  expect(signedIn.status).toBe(200);
  return { who, authenticator, token: signedIn.json.data.token as string, api: admin(who, signedIn.json.data.token) };
}

const auditActions = async (api: ReturnType<typeof admin>) => ((await api.get('/audit-log?limit=50')).json.data as Array<{ action: string; target_id: string | null }>);

describe('who may use the console', () => {
  it('refuses a signed-in user whose e-mail is not an operator, naming the setting', async () => {
    const user = await t.signIn('someone@example.com');
    for (const [method, url] of [['get', '/session'], ['post', '/webauthn/register/start'], ['get', '/info']] as const) {
      const answer = await admin(user)[method](url);
      expect(answer.status).toBe(403);
      expect(answer.json.error.code).toBe('NOT_OPERATOR');
      expect(answer.json.error.message).toContain('ZOBRIN_SERVER_OPERATOR_EMAILS');
    }
  });

  it('refuses a caller without a bearer token', async () => {
    expect((await t.call('GET', '/v1/admin/session')).status).toBe(401);
  });

  it('refuses an operator without a console session, with an unknown one, and with an expired one', async () => {
    const { who, token } = await operatorSession();
    const cases: Array<[string | undefined, string]> = [
      [undefined, 'NO_ADMIN_SESSION'],
      ['zos_not-a-session', 'ADMIN_SESSION_INVALID'],
    ];
    for (const [session, code] of cases) {
      const answer = await admin(who, session).get('/info');
      expect(answer.status).toBe(401);
      expect(answer.json.error.code).toBe(code);
    }
    expect((await admin(who).get('/info')).json.error.message).toBe('No admin session — tap your passkey to sign in');
    expect((await admin(who, token).get('/info')).status).toBe(200);
    t.clock.advance(8 * 60 * 60 * 1000 + 1);
    // The same sign-in, its access token renewed: only the console session has run out.
    const renewed = await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: who.refresh_token } });
    expect((await admin(renewed.json as Tokens, token).get('/info')).json.error.code).toBe('ADMIN_SESSION_INVALID');
  });

  it("refuses a console session sent with another user's bearer token, even another operator's", async () => {
    const first = await operatorSession();
    const other = await t.signIn('other@example.com');
    const answer = await admin(other, first.token).get('/info');
    expect(answer.status).toBe(401);
    expect(answer.json.error.code).toBe('ADMIN_SESSION_INVALID');
  });

  it('keeps only the hash of a console session token, and ends it on sign-out', async () => {
    const { token, api } = await operatorSession();
    const rows = t.app.services.db.prepare('SELECT token_hash FROM operator_sessions').pluck().all() as string[];
    expect(rows).toContain(hashSecret(token));
    expect(rows).not.toContain(token);
    expect((await api.post('/sign-out')).status).toBe(204);
    expect((await api.get('/info')).json.error.code).toBe('ADMIN_SESSION_INVALID');
  });
});

describe('passkey ceremonies', () => {
  it('registers a passkey, signs in with it, and moves its counter on', async () => {
    const { who, authenticator, api } = await operatorSession('other@example.com');
    const stored = t.app.services.db.prepare('SELECT counter, device_label, last_used_at FROM operator_passkeys WHERE credential_id = ?').get(authenticator.id);
    expect(stored).toEqual({ counter: 1, device_label: 'Work laptop', last_used_at: expect.any(String) });
    expect((await signInWithPasskey(who, authenticator)).status).toBe(200);
    expect(t.app.services.db.prepare('SELECT counter FROM operator_passkeys WHERE credential_id = ?').pluck().get(authenticator.id)).toBe(2);
    const actions = (await auditActions(api)).map((row) => row.action);
    expect(actions).toEqual(expect.arrayContaining(['passkey_registered', 'signed_in']));
  });

  it('refuses a replayed counter, a foreign signature and a used challenge', async () => {
    const { who, authenticator } = await operatorSession();
    const options = await admin(who).post('/webauthn/auth/start');
    const answer = authenticator.authenticate(options.json.data);
    expect((await admin(who).post('/webauthn/auth/finish', { response: answer })).status).toBe(200);
    // The same challenge again is refused: challenges are single-use.
    expect((await admin(who).post('/webauthn/auth/finish', { response: answer })).json.error.code).toBe('PASSKEY_REJECTED');

    const replay = await admin(who).post('/webauthn/auth/start');
    authenticator.counter -= 1;
    const stale = await admin(who).post('/webauthn/auth/finish', { response: authenticator.authenticate(replay.json.data) });
    expect(stale.json.error.code).toBe('PASSKEY_REJECTED');

    const forged = await admin(who).post('/webauthn/auth/start');
    authenticator.counter += 5;
    const wrongKey = await admin(who).post('/webauthn/auth/finish', { response: authenticator.authenticate(forged.json.data, new SoftwareAuthenticator(ORIGIN)) });
    expect(wrongKey.json.error.code).toBe('PASSKEY_REJECTED');
  });

  it('refuses a challenge older than five minutes and an attestation from another origin', async () => {
    const who = await t.signIn(OPERATOR);
    const options = await admin(who).post('/webauthn/auth/start');
    t.clock.advance(5 * 60 * 1000 + 1);
    const late = await admin(who).post('/webauthn/auth/finish', { response: new SoftwareAuthenticator(ORIGIN).authenticate(options.json.data) });
    expect(late.status).toBe(400);

    const elsewhere = await t.signIn('other@example.com');
    const { token } = await operatorSession('other@example.com');
    const register = await admin(elsewhere, token).post('/webauthn/register/start');
    expect(register.status).toBe(401);
    const stranger = new SoftwareAuthenticator('https://evil.example');
    const own = await operatorSession('other@example.com');
    const start = await own.api.post('/webauthn/register/start');
    const finish = await own.api.post('/webauthn/register/finish', { response: stranger.register(start.json.data), device_label: 'Phone' });
    expect(finish.json.error.code).toBe('PASSKEY_REJECTED');
  });

  it('asks for a device label and for a console session before a second passkey', async () => {
    const { who, api } = await operatorSession();
    expect((await admin(who).post('/webauthn/register/start')).json.error.code).toBe('NO_ADMIN_SESSION');
    const second = new SoftwareAuthenticator(ORIGIN);
    const start = await api.post('/webauthn/register/start');
    expect((await api.post('/webauthn/register/finish', { response: second.register(start.json.data), device_label: '   ' })).status).toBe(400);
    const again = await api.post('/webauthn/register/start');
    expect((await api.post('/webauthn/register/finish', { response: second.register(again.json.data), device_label: 'Phone' })).status).toBe(200);
  });
});

describe('workspaces', () => {
  it('lists workspaces with member counts and never e-mails; revealing the owner is audited', async () => {
    const owner = await t.signIn('reveal-owner@example.com');
    const { api } = await operatorSession();
    const list = await api.get('/workspaces?limit=200');
    expect(list.status).toBe(200);
    expect(JSON.stringify(list.json)).not.toContain('reveal-owner@example.com');
    const row = list.json.data.find((item: { workspace_id: string }) => item.workspace_id === owner.workspace_id);
    expect(row).toMatchObject({ member_count: 1, plan: 'Local', scheduled_deletion_at: null });

    const revealed = await api.post(`/workspaces/${owner.workspace_id}/reveal-email`);
    expect(revealed.json.data.owner_email).toBe('reveal-owner@example.com');
    expect((await auditActions(api))[0]).toMatchObject({ action: 'email_revealed', target_id: owner.workspace_id });
    expect((await api.post('/workspaces/nope/reveal-email')).status).toBe(404);
    expect((await api.get('/workspaces?limit=abc')).status).toBe(400);
  });

  it('changes the plan to one the settings know, which the workspace then reports', async () => {
    const owner = await t.signIn('plan-owner@example.com');
    const { api } = await operatorSession();
    expect((await api.post(`/workspaces/${owner.workspace_id}/plan`, { plan: 'Platinum' })).status).toBe(400);
    expect((await api.post(`/workspaces/${owner.workspace_id}/plan`, { plan: 'Free' })).json.data.plan).toBe('Free');
    expect((await t.call('GET', '/v1/workspaces/me/settings', { token: owner.access_token })).json.data.plan).toBe('Free');
    expect((await auditActions(api))[0]).toMatchObject({ action: 'plan_changed', target_id: owner.workspace_id });
  });

  it('schedules, lists, cancels and deletes through the workspace lifecycle, each audited', async () => {
    const owner = await t.signIn('doomed-owner@example.com');
    const slug = (await t.call('GET', '/v1/workspaces/me/settings', { token: owner.access_token })).json.data.slug as string;
    await t.call('POST', '/v1/tasks', { token: owner.access_token, body: { title: 'Something to lose' } });
    const { api } = await operatorSession();
    const id = owner.workspace_id;

    expect((await api.post(`/workspaces/${id}/delete-now`, { confirm_slug: slug })).json.error.code).toBe('DELETION_NOT_SCHEDULED');
    expect((await api.post(`/workspaces/${id}/schedule-deletion`, { confirm_slug: 'wrong' })).status).toBe(400);
    const scheduled = await api.post(`/workspaces/${id}/schedule-deletion`, { confirm_slug: slug });
    expect(scheduled.json.data.scheduled_deletion_at).toEqual(expect.any(String));
    const mail = t.app.services.outbox.listFor('doomed-owner@example.com', 5).find((message) => message.subject.endsWith('is scheduled for deletion'));
    expect(mail?.body).toContain('An operator of this Zobrin server');
    expect((await api.get('/workspaces/scheduled-deletions')).json.data.map((row: { workspace_id: string }) => row.workspace_id)).toContain(id);

    expect((await api.post(`/workspaces/${id}/cancel-deletion`)).json.data.scheduled_deletion_at).toBeNull();
    expect((await api.get('/workspaces/scheduled-deletions')).json.data.map((row: { workspace_id: string }) => row.workspace_id)).not.toContain(id);

    await api.post(`/workspaces/${id}/schedule-deletion`, { confirm_slug: slug });
    expect((await api.post(`/workspaces/${id}/delete-now`, { confirm_slug: `${slug}x` })).status).toBe(400);
    expect((await api.post(`/workspaces/${id}/delete-now`, { confirm_slug: slug })).json.data.deleted).toBe(true);
    expect(t.app.services.workspaces.find(id)).toBeNull();
    const leftovers = t.app.services.db.prepare('SELECT (SELECT COUNT(*) FROM tasks WHERE workspace_id = @id) + (SELECT COUNT(*) FROM search_entries WHERE workspace_id = @id)').pluck().get({ id });
    expect(leftovers).toBe(0);
    // The owner's sign-in into the deleted workspace ends with it.
    expect((await t.call('GET', '/v1/tasks', { token: owner.access_token })).status).toBe(401);
    const actions = (await auditActions(api)).filter((row) => row.target_id === id).map((row) => row.action);
    expect(actions).toEqual(['workspace_deleted', 'deletion_scheduled', 'deletion_cancelled', 'deletion_scheduled']);
  });
});

describe('abuse tracking', () => {
  it('records a refused rate limit as a violation, and clearing it lifts the limit', async () => {
    const { api } = await operatorSession();
    const limiter = t.app.services.quotas.mergeCodesByUser;
    for (let attempt = 0; attempt < 5; attempt += 1) expect(limiter.tryAcquire('user_abuser')).toBe(true);
    expect(limiter.tryAcquire('user_abuser')).toBe(false);
    expect(limiter.tryAcquire('user_abuser')).toBe(false);
    const violation = (await api.get('/violations')).json.data.find((row: { key: string }) => row.key === 'user_abuser');
    expect(violation).toMatchObject({ bucket: 'merge-codes-by-user', count: 2 });

    expect((await api.post(`/violations/${violation.violation_id}/clear`)).status).toBe(200);
    expect(limiter.tryAcquire('user_abuser')).toBe(true);
    expect((await api.get('/violations')).json.data.some((row: { key: string }) => row.key === 'user_abuser')).toBe(false);
    expect((await api.post(`/violations/${violation.violation_id}/clear`)).json.error.code).toBe('VIOLATION_CLEARED');
    expect((await api.post('/violations/x1/clear')).status).toBe(404);
    expect((await auditActions(api))[0]).toMatchObject({ action: 'violation_cleared', target_id: String(violation.violation_id) });
  });

  it('answers no connector errors: this server holds no connector credentials', async () => {
    const { api } = await operatorSession();
    expect((await api.get('/connector-errors')).json).toEqual({ data: [] });
  });
});

describe('model usage and embeddings', () => {
  it('groups recorded model calls by day, workspace, provider, model and feature within the range', async () => {
    const owner = await t.signIn('usage-owner@example.com');
    const { api } = await operatorSession();
    const usage = t.app.services.operatorConsole.modelUsage;
    const call = { workspaceId: owner.workspace_id, provider: '127.0.0.1:8080', model: 'small', feature: 'assistant', inputTokens: 100, outputTokens: 20 };
    usage.add(call, '2026-03-01');
    usage.add(call, '2026-03-01');
    usage.add({ ...call, feature: 'search-embeddings', inputTokens: 0, outputTokens: 0 }, '2026-03-01');
    usage.add(call, '2026-01-01');

    const answer = await api.get(`/llm-usage?from=2026-02-01&to=2026-03-02&workspace_id=${owner.workspace_id}`);
    expect(answer.json.data).toEqual([
      expect.objectContaining({ day: '2026-03-01', feature: 'assistant', calls: 2, input_tokens: 200, output_tokens: 40, workspace_name: expect.any(String) }),
      expect.objectContaining({ day: '2026-03-01', feature: 'search-embeddings', calls: 1 }),
    ]);
    const bad: Array<[string, number]> = [['?from=2026-03-02&to=2026-03-01', 400], ['?from=2024-01-01&to=2026-03-01', 400], ['?from=2026-02-30', 400]];
    for (const [range, status] of bad) expect((await api.get(`/llm-usage${range}`)).status).toBe(status);
  });

  it('reports coverage by entity type and refuses a backfill with no embedding model configured', async () => {
    const owner = await t.signIn('coverage-owner@example.com');
    await t.call('POST', '/v1/tasks', { token: owner.access_token, body: { title: 'Covered or not' } });
    const { api } = await operatorSession();
    const info = await api.get('/info');
    expect(info.json.data.embedding_model).toBeNull();
    expect(info.json.data.embedding_coverage).toEqual(expect.arrayContaining([expect.objectContaining({ entity_type: 'task', embedded: 0 })]));
    expect(info.json.data.counts.workspaces).toBeGreaterThan(0);
    const backfill = await api.post('/backfill-embeddings');
    expect(backfill.status).toBe(409);
    expect(backfill.json.error.message).toContain('No embedding model is configured');
  });
});

describe('embedding backfill with a model configured', () => {
  /** An embeddings endpoint that answers a vector per input, or none at all when `answers` is off. */
  async function embeddingServer(answers: { on: boolean }) {
    const server = http.createServer((request, response) => {
      let raw = '';
      request.on('data', (chunk) => (raw += chunk));
      request.on('end', () => {
        const { input } = JSON.parse(raw) as { input: string[] };
        const data = answers.on ? input.map((text, index) => ({ index, embedding: [text.length, 1, 0] })) : [];
        response.setHeader('content-type', 'application/json');
        response.end(JSON.stringify({ data }));
      });
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { url: `http://127.0.0.1:${(server.address() as AddressInfo).port}/v1`, close: () => server.close() };
  }

  it('embeds every entry that lacks a vector, records the calls, and stops as failed when the model answers none', async () => {
    const answers = { on: false };
    const model = await embeddingServer(answers);
    const withModel = await startTestApp({
      ZOBRIN_SERVER_OPERATOR_EMAILS: OPERATOR,
      ZOBRIN_SERVER_LLM_BASE_URL: model.url,
      ZOBRIN_SERVER_LLM_EMBEDDING_MODEL: 'tiny-embed',
    });
    try {
      const owner = await withModel.signIn('backfill-owner@example.com');
      for (const title of ['Renew the lease', 'Book the venue', 'Call the bank']) {
        await withModel.call('POST', '/v1/tasks', { token: owner.access_token, body: { title } });
      }
      const who = await withModel.signIn(OPERATOR);
      const authenticator = new SoftwareAuthenticator(ORIGIN);
      const api = (session?: string) => ({
        get: (url: string) => withModel.call('GET', `/v1/admin${url}`, { token: who.access_token, headers: session ? { 'x-admin-session-token': session } : {} }),
        post: (url: string, body: unknown = {}) =>
          withModel.call('POST', `/v1/admin${url}`, { token: who.access_token, headers: session ? { 'x-admin-session-token': session } : {}, body }),
      });
      const registration = await api().post('/webauthn/register/start');
      await api().post('/webauthn/register/finish', { response: authenticator.register(registration.json.data), device_label: 'Laptop' });
      const assertion = await api().post('/webauthn/auth/start');
      const session = (await api().post('/webauthn/auth/finish', { response: authenticator.authenticate(assertion.json.data) })).json.data.token as string;
      const backfill = withModel.app.services.operatorConsole.embeddingBackfill;

      await backfill.finished;
      const refused = await api(session).post('/backfill-embeddings');
      expect(refused.status).toBe(202);
      await backfill.finished;
      expect((await api(session).get('/backfill-embeddings')).json.data).toMatchObject({ state: 'failed', error: expect.stringContaining('returned no vectors') });

      answers.on = true;
      expect((await api(session).post('/backfill-embeddings')).json.data.state).toBe('running');
      await backfill.finished;
      expect((await api(session).get('/backfill-embeddings')).json.data).toMatchObject({ state: 'done', embedded: expect.any(Number) });
      const coverage = (await api(session).get('/info')).json.data.embedding_coverage as Array<{ entries: number; embedded: number }>;
      expect(coverage.every((row) => row.embedded === row.entries)).toBe(true);
      const usage = (await api(session).get(`/llm-usage?workspace_id=${owner.workspace_id}`)).json.data;
      expect(usage).toEqual([expect.objectContaining({ feature: 'search-embeddings', model: 'tiny-embed', calls: expect.any(Number) })]);
      const actions = ((await api(session).get('/audit-log')).json.data as Array<{ action: string }>).map((row) => row.action);
      expect(actions.filter((action) => action === 'backfill_started')).toHaveLength(2);
    } finally {
      await withModel.close();
      model.close();
    }
  });
});
