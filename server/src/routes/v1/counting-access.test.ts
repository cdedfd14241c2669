import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../test-support/harness.js';
import { joinWorkspace } from '../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let reportOnly: string;
let ids: { team: string; status: string; type: string; card: string; agent: string; absence: string };

beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('access-owner@example.com');
  member = await joinWorkspace(t, owner, 'access-member@example.com');
  const as = async (path: string, body: unknown) => (await t.call('POST', `/v1${path}`, { token: owner.access_token, body })).json.data;
  const team = (await as('/teams', { name: 'Ops' })).team_id;
  const agent = await as('/agents', { display_name: 'Bot', agent_slug: 'bot', token_scope: 'report_only' });
  reportOnly = agent.token;
  ids = {
    team,
    status: (await as(`/teams/${team}/workflow-statuses`, { name: 'Open', category: 'unstarted', color: '#6B7280' })).status_id,
    type: (await as(`/teams/${team}/work-types`, { name: 'Bug' })).work_type_id,
    card: (await as('/rate-cards', { currency: 'USD', effective_from: '2026-01-01', cost_rate_minor: 100 })).rate_card_id,
    agent: agent.actor_id,
    absence: (await as('/absences', { starts_on: '2026-03-02', ends_on: '2026-03-02', kind: 'holiday', actor_id: null })).absence_id,
  };
});
afterAll(() => t.close());

type Route = [method: string, path: () => string, body?: unknown];
const routes: Route[] = [
  ['GET', () => '/absences?from=2026-01-01&to=2026-12-31'],
  ['POST', () => '/absences', { starts_on: '2026-03-03', ends_on: '2026-03-03', kind: 'sick' }],
  ['DELETE', () => `/absences/${ids.absence}`],
  ['GET', () => '/rate-cards'],
  ['POST', () => '/rate-cards', { currency: 'USD', effective_from: '2026-01-01', cost_rate_minor: 100 }],
  ['PATCH', () => `/rate-cards/${ids.card}`, { currency: 'USD', effective_from: '2026-01-01', cost_rate_minor: 200 }],
  ['DELETE', () => `/rate-cards/${ids.card}`],
  ['GET', () => '/workflow-templates'],
  ['GET', () => '/work-type-templates'],
  ['GET', () => '/field-library'],
  ['GET', () => `/teams/${ids.team}/workflow-statuses`],
  ['POST', () => `/teams/${ids.team}/workflow-statuses`, { name: 'X', category: 'done', color: '#10B981' }],
  ['PATCH', () => `/teams/${ids.team}/workflow-statuses/${ids.status}`, { name: 'Y' }],
  ['DELETE', () => `/teams/${ids.team}/workflow-statuses/${ids.status}`],
  ['POST', () => `/teams/${ids.team}/workflow-statuses/apply-template`, { template_id: 'simple', replace_existing: true }],
  ['GET', () => `/teams/${ids.team}/work-types`],
  ['POST', () => `/teams/${ids.team}/work-types`, { name: 'Z' }],
  ['PATCH', () => `/teams/${ids.team}/work-types/${ids.type}`, { is_default: true }],
  ['DELETE', () => `/teams/${ids.team}/work-types/${ids.type}`],
  ['POST', () => `/teams/${ids.team}/work-types/apply-template`, { template_id: 'engineering', replace_existing: true }],
  ['GET', () => `/teams/${ids.team}/work-types/${ids.type}/fields`],
  ['POST', () => `/teams/${ids.team}/work-types/${ids.type}/fields`, { field_key: 'priority' }],
  ['DELETE', () => `/teams/${ids.team}/work-types/${ids.type}/fields/priority`],
  ['GET', () => '/agents'],
  ['GET', () => '/agents/usage'],
  ['POST', () => '/agents', { display_name: 'X', agent_slug: 'x', token_scope: 'workspace' }],
  ['PATCH', () => '/agents/budget', { workspace_budget_usd_monthly: 5 }],
  ['PATCH', () => `/agents/${ids.agent}`, { budget_usd_monthly: 5 }],
  ['DELETE', () => `/agents/${ids.agent}`],
];

/** What a member may do; everything else of these areas is for owners and admins. */
const MEMBER_ALLOWED = new Set(['GET /absences', 'POST /absences', 'GET /workflow-templates', 'GET /work-type-templates', 'GET /field-library', 'GET /workflow-statuses', 'GET /work-types', 'GET /fields', 'GET /agents', 'GET /usage']);
const key = (method: string, path: string) => `${method} /${path.split('?')[0]!.split('/').filter((part) => part && !/_/.test(part)).at(-1)}`;

describe('access to time off, rate cards, workflows and agents', () => {
  it('answers 401 without a token on every route', async () => {
    for (const [method, path, body] of routes) {
      expect([method, path(), (await t.call(method as 'GET', `/v1${path()}`, { body })).status]).toEqual([method, path(), 401]);
    }
  });

  it('answers 403 to a report-only agent token on every route', async () => {
    for (const [method, path, body] of routes) {
      expect([method, path(), (await t.call(method as 'GET', `/v1${path()}`, { token: reportOnly, body })).status]).toEqual([method, path(), 403]);
    }
  });

  it('answers 403 to a member on every managing route and lets them use the rest', async () => {
    for (const [method, path, body] of routes) {
      const status = (await t.call(method as 'GET', `/v1${path()}`, { token: member.access_token, body })).status;
      const allowed = MEMBER_ALLOWED.has(key(method, path()));
      // The member may not delete a company closure either: that is an owner's or admin's.
      const expected = method === 'DELETE' && path().startsWith('/absences') ? 403 : allowed ? (method === 'POST' ? 201 : 200) : 403;
      expect([method, path(), status]).toEqual([method, path(), expected]);
    }
  });
});
