import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../test-support/harness.js';

/**
 * Hostile input to every route group: whatever arrives, the answer is a 4xx with the error shape,
 * never a server fault.
 */
let t: TestApp;
let tokens: Tokens;
let sessionId: string;
let plateItemId: string;

beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_BODY_LIMIT_BYTES: '65536', ZOBRIN_SERVER_DEV_OUTBOX: 'true' });
  tokens = await t.signIn('fuzz@example.com');
  sessionId = (await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'fuzz' } })).json.data.session_id;
  plateItemId = (await t.call('POST', '/v1/plate', { token: tokens.access_token, body: { entity_type: 'note', title: 'fuzz' } })).json.data.plate_item_id;
});
afterAll(() => t.close());

const writeRoutes = (): [string, string][] => [
  ['POST', '/v1/auth/magic-link/request'],
  ['POST', '/v1/auth/verify-code'],
  ['POST', '/v1/auth/magic-link/verify'],
  ['POST', '/v1/auth/refresh'],
  ['POST', '/v1/auth/revoke'],
  ['POST', '/v1/auth/select-workspace'],
  ['POST', '/v1/auth/switch-workspace'],
  ['POST', '/v1/auth/desktop/handoff'],
  ['POST', '/v1/auth/desktop/exchange'],
  ['POST', '/v1/auth/web/exchange'],
  ['POST', '/v1/auth/cli/handoff'],
  ['POST', '/v1/auth/cli/exchange'],
  ['POST', '/v1/auth/attribution'],
  ['POST', '/v1/auth/github/callback'],
  ['PATCH', '/v1/me'],
  ['PATCH', '/v1/workspaces/me/settings'],
  ['POST', '/v1/workspaces/start-own'],
  ['POST', '/v1/team/invites'],
  ['POST', '/v1/team/invites/accept'],
  ['POST', '/v1/team/invites/accept-mine'],
  ['POST', '/v1/team/invites/request-resend'],
  ['POST', '/v1/onboarding/steps/first_session/complete'],
  ['POST', '/v1/sessions'],
  ['PATCH', `/v1/sessions/${sessionId}`],
  ['POST', `/v1/sessions/${sessionId}/pause`],
  ['POST', `/v1/sessions/${sessionId}/resume`],
  ['POST', `/v1/sessions/${sessionId}/close`],
  ['POST', '/v1/heartbeat'],
  ['POST', '/v1/plate'],
  ['PATCH', `/v1/plate/${plateItemId}`],
  ['POST', '/v1/tasks'],
  ['POST', '/v1/goals'],
  ['POST', '/v1/projects'],
];

const readRoutes = [
  '/v1/sessions?state[]=active&limit=-1',
  '/v1/sessions?limit=99999999999',
  '/v1/sessions/%00%ff',
  '/v1/plate?local_date=yesterday',
  '/v1/tasks?sort=random&status=%27%20OR%201=1',
  '/v1/goals?status=everything&tree=maybe',
  '/v1/projects?archived=perhaps',
  '/v1/team/invites/info',
  '/v1/team/invites/info?token=',
  '/v1/workspaces/resolve/%2e%2e%2f%2e%2e',
  '/v1/auth/facebook',
  '/dev/outbox',
  '/dev/outbox?email=a@b.c&limit=-5',
];

const hostileBodies: [string, string, string][] = [
  ['malformed JSON', 'application/json', '{"email": "a@b.c",'],
  ['oversized body', 'application/json', JSON.stringify({ title: 'x'.repeat(70_000) })],
  ['deep nesting', 'application/json', '['.repeat(20_000) + ']'.repeat(20_000)],
  ['an array', 'application/json', '[1, 2, 3]'],
  ['a bare string', 'application/json', '"text"'],
  ['null', 'application/json', 'null'],
  ['wrong types', 'application/json', JSON.stringify({ email: 42, code: 123456, intent_text: ['x'], title: {}, status: true, entity_type: 7, refresh_token: null, scope: 1 })],
  ['unknown fields', 'application/json', JSON.stringify({ zzz_unknown_field: 'surprise' })],
  ['a prototype key', 'application/json', '{"__proto__": {"polluted": true}}'],
  ['plain text', 'text/plain', 'hello'],
];

function expectClientError(response: { statusCode: number; body: string }, label: string) {
  expect(response.statusCode, label).toBeGreaterThanOrEqual(400);
  expect(response.statusCode, label).toBeLessThan(500);
  const parsed = JSON.parse(response.body);
  expect(typeof parsed.error?.code, label).toBe('string');
  expect(typeof parsed.error?.message, label).toBe('string');
}

describe('hostile bodies', () => {
  for (const [name, contentType, payload] of hostileBodies) {
    it(`answers ${name} with a 4xx error on every write route`, async () => {
      for (const [method, url] of writeRoutes()) {
        const response = await t.app.inject({
          method: method as 'POST' | 'PATCH',
          url,
          payload,
          headers: { 'content-type': contentType, authorization: `Bearer ${tokens.access_token}` },
        });
        expectClientError(response, `${name}: ${method} ${url}`);
      }
    });
  }

  it('leaves the data as it was', async () => {
    const session = (await t.call('GET', `/v1/sessions/${sessionId}`, { token: tokens.access_token })).json.data;
    expect(session).toMatchObject({ intent_text: 'fuzz', state: 'active', closing_note: null });
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    const plate = (await t.call('GET', '/v1/plate', { token: tokens.access_token })).json.data.today;
    expect(plate.map((item: { title: string }) => item.title)).toEqual(['fuzz']);
  });
});

describe('hostile queries', () => {
  it('answers bad query strings and paths with a 4xx error', async () => {
    for (const url of readRoutes) {
      const response = await t.app.inject({ method: 'GET', url, headers: { authorization: `Bearer ${tokens.access_token}` } });
      expectClientError(response, url);
    }
  });

  it('answers malformed authorization headers with 401', async () => {
    for (const authorization of ['Bearer', 'Basic abc', `Bearer ${'x'.repeat(5000)}`, 'Bearer a b']) {
      const response = await t.app.inject({ method: 'GET', url: '/v1/me', headers: { authorization } });
      expect(response.statusCode).toBe(401);
      expectClientError(response, authorization.slice(0, 20));
    }
  });
});
