import type { InjectOptions, RouteOptions } from 'fastify';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../test-support/harness.js';
import { SoftwareAuthenticator } from '../test-support/software-authenticator.js';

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

/**
 * Every registered route, walked from its own schema: each field of its body and query is sent every
 * hostile value in turn, beside valid values for the rest. Whatever arrives, the answer is below 500,
 * and an impossible calendar date in a date field is a 400.
 */
type JsonSchema = {
  type?: string | string[];
  enum?: unknown[];
  format?: string;
  pattern?: string;
  minimum?: number;
  minLength?: number;
  properties?: Record<string, JsonSchema>;
  required?: string[];
};

const walkedRoutes: RouteOptions[] = [];
// The walker is an operator too, so the console's routes are walked past their access checks.
const walk = await startTestApp({ ZOBRIN_SERVER_DEV_OUTBOX: 'true', ZOBRIN_SERVER_OPERATOR_EMAILS: 'walker@example.com' }, undefined, {
  observeRoute: (route) => walkedRoutes.push(route),
});
afterAll(() => walk.close());

const IMPOSSIBLE_DATES = ['2024-13-45', '0000-00-00', '2023-02-29', '2024-13-45T10:00:00Z', '0000-00-00T00:00:00Z', '2026-03-02T25:61:00Z'];
const HOSTILE_VALUES: unknown[] = [
  '', ' ', 'x'.repeat(20_000), '\u0000', '../../../etc/passwd', "' OR 1=1 --", '%s%n', '١٢٣', ...IMPOSSIBLE_DATES,
  -1, 0, 1.5, 2 ** 53 + 1, 1e308, true, null, [], [null], Array(600).fill('a'), {}, { nested: { deeper: [1, { x: 'y' }] } },
  Object.fromEntries(Array.from({ length: 60 }, (_, n) => [`k${'k'.repeat(n * 5)}`, 'v'])),
];
const HOSTILE_QUERY_VALUES = ['', 'x'.repeat(5000), '-1', '99999999999', '%00', "' OR 1=1", 'a,,b', ...IMPOSSIBLE_DATES];
const KNOWN_PATTERNS: Record<string, string> = { '^([01]\\d|2[0-3]):[0-5]\\d$': '09:30', '^[0-9]{6}$': '123456' };

/** A value the schema accepts, so the other fields get past validation. */
function validSample(schema: JsonSchema): unknown {
  if (schema.enum) return schema.enum[0];
  const type = Array.isArray(schema.type) ? schema.type.find((name) => name !== 'null') : schema.type;
  if (schema.format === 'calendar-date') return '2026-03-03';
  if (schema.format === 'calendar-date-time') return '2026-03-03T10:00:00.000Z';
  if (schema.format === 'email') return 'walker@example.com';
  if (schema.pattern && KNOWN_PATTERNS[schema.pattern]) return KNOWN_PATTERNS[schema.pattern];
  if (schema.pattern) return '1';
  if (type === 'integer' || type === 'number') return Math.max(schema.minimum ?? 1, 1);
  if (type === 'boolean') return false;
  if (type === 'array') return [];
  if (type === 'object') return {};
  return 'walk';
}

const isDateField = (schema: JsonSchema) => schema.format === 'calendar-date' || schema.format === 'calendar-date-time';

interface WalkCase {
  label: string;
  body?: unknown;
  query?: Record<string, string>;
  expectBadRequest: boolean;
}

function casesOf(route: RouteOptions): WalkCase[] {
  const schema = (route.schema ?? {}) as { body?: JsonSchema; querystring?: JsonSchema };
  const cases: WalkCase[] = [];
  const bodyFields = schema.body?.properties ?? {};
  const bodyBase = Object.fromEntries((schema.body?.required ?? []).map((name) => [name, validSample(bodyFields[name] ?? {})]));
  const fullBody = { ...bodyBase, ...Object.fromEntries(Object.entries(bodyFields).map(([name, field]) => [name, validSample(field)])) };
  if (schema.body) cases.push({ label: 'every field valid', body: fullBody, expectBadRequest: false });
  for (const [name, field] of Object.entries(bodyFields)) {
    for (const value of HOSTILE_VALUES) {
      cases.push({
        label: `body.${name} = ${JSON.stringify(value)?.slice(0, 40)}`,
        body: { ...bodyBase, [name]: value },
        expectBadRequest: isDateField(field) && IMPOSSIBLE_DATES.includes(value as string),
      });
    }
  }
  const queryFields = schema.querystring?.properties ?? {};
  const queryBase = Object.fromEntries((schema.querystring?.required ?? []).map((name) => [name, String(validSample(queryFields[name] ?? {}))]));
  for (const [name, field] of Object.entries(queryFields)) {
    for (const value of HOSTILE_QUERY_VALUES) {
      cases.push({
        label: `query.${name} = ${value.slice(0, 40)}`,
        query: { ...queryBase, [name]: value },
        body: schema.body ? bodyBase : undefined,
        expectBadRequest: isDateField(field) && IMPOSSIBLE_DATES.includes(value),
      });
    }
  }
  if (cases.length === 0) cases.push({ label: 'no input', body: ['POST', 'PUT', 'PATCH'].includes(String(route.method)) ? {} : undefined, expectBadRequest: false });
  return cases;
}

const walker = await walk.signIn('walker@example.com');
const fixtureIds: Record<string, string> = {};
const walkerPasskey = new SoftwareAuthenticator('http://localhost:3000');
{
  const call = (url: string, body: unknown) => walk.call('POST', `/v1/admin${url}`, { token: walker.access_token, body });
  const options = await call('/webauthn/register/start', {});
  await call('/webauthn/register/finish', { response: walkerPasskey.register(options.json.data), device_label: 'Walker' });
}

/** A fresh console session for the walker (a walked sign-out ends the one before). */
async function consoleSessionHeader(): Promise<Record<string, string>> {
  const call = (url: string, body: unknown) => walk.call('POST', `/v1/admin${url}`, { token: walker.access_token, body });
  const options = await call('/webauthn/auth/start', {});
  const signedIn = await call('/webauthn/auth/finish', { response: walkerPasskey.authenticate(options.json.data) });
  return { 'x-admin-session-token': signedIn.json.data.token as string };
}
{
  const call = (url: string, body: unknown) => walk.call('POST', url, { token: walker.access_token, body });
  fixtureIds.goals = (await call('/v1/goals', { title: 'Walk goal' })).json.data.goal_id;
  fixtureIds.projects = (await call('/v1/projects', { name: 'Walk project' })).json.data.project_id;
  fixtureIds.tasks = (await call('/v1/tasks', { title: 'Walk task' })).json.data.task_id;
  fixtureIds.plate = (await call('/v1/plate', { entity_type: 'note', title: 'Walk item' })).json.data.plate_item_id;
  fixtureIds.sessions = (await call('/v1/sessions', { intent_text: 'Walk session' })).json.data.session_id;
}

/** The URL with its parameters filled: an enum's first value, else the id of a record of the URL's area. */
function concreteUrl(route: RouteOptions): string {
  const params = ((route.schema as { params?: JsonSchema } | undefined)?.params?.properties ?? {}) as Record<string, JsonSchema>;
  const area = route.url.split('/')[2] ?? '';
  return route.url.replace(/:(\w+)/g, (_, name: string) => String(params[name]?.enum?.[0] ?? fixtureIds[area] ?? 'missing_id'));
}

const methodsOf = (route: RouteOptions) => (Array.isArray(route.method) ? route.method : [route.method]).filter((method) => method !== 'HEAD' && method !== 'OPTIONS');
// Event streams (they take the `token` query parameter) stay open and are left to their own suites.
const isEventStream = (route: RouteOptions) => Boolean((route.config as { queryToken?: boolean } | undefined)?.queryToken);
// Deletions last, so the records the other routes use still exist while they are walked.
const walkable = walkedRoutes
  .filter((route) => (route.url.startsWith('/v1/') || route.url.startsWith('/dev/')) && !route.websocket && !isEventStream(route) && !route.url.includes('*'))
  .flatMap((route) => methodsOf(route).map((method) => ({ route, method: method as InjectOptions['method'] })))
  .sort((a, b) => Number(a.method === 'DELETE') - Number(b.method === 'DELETE'));

describe('every route walked from its schema', () => {
  it('found the routes to walk', () => {
    expect(walkable.length).toBeGreaterThan(30);
  });

  it.each(walkable.map(({ route, method }) => [`${method} ${route.url}`, route, method] as const))('%s answers below 500', async (_name, route, method) => {
    const url = concreteUrl(route);
    const consoleHeader = url.startsWith('/v1/admin/') ? await consoleSessionHeader() : {};
    for (const walkCase of casesOf(route)) {
      const search = walkCase.query ? `?${new URLSearchParams(walkCase.query)}` : '';
      const response = await walk.app.inject({
        method,
        url: `${url}${search}`,
        headers: { authorization: `Bearer ${walker.access_token}`, ...consoleHeader, ...(walkCase.body !== undefined ? { 'content-type': 'application/json' } : {}) },
        ...(walkCase.body !== undefined ? { payload: JSON.stringify(walkCase.body) } : {}),
      });
      expect(response.statusCode, `${method} ${url} ${walkCase.label}: ${response.body.slice(0, 200)}`).toBeLessThan(500);
      if (walkCase.expectBadRequest) expect(response.statusCode, `${method} ${url} ${walkCase.label}`).toBe(400);
    }
  });
});
