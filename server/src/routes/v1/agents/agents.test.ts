import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let admin: Tokens;
let member: Tokens;

beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('agents-owner@example.com');
  admin = await joinWorkspace(t, owner, 'agents-admin@example.com', 'admin');
  member = await joinWorkspace(t, owner, 'agents-member@example.com');
});
afterAll(() => t.close());

const call = (token: string, method: string, path: string, body?: unknown) => t.call(method as 'GET', `/v1${path}`, { token, body });
const register = async (slug: string, scope: 'report_only' | 'workspace') =>
  (await call(owner.access_token, 'POST', '/agents', { display_name: `Bot ${slug}`, agent_slug: slug, token_scope: scope })).json.data;
const budgetNotices = async (who: Tokens) =>
  (await call(who.access_token, 'GET', '/notifications')).json.data.filter((n: { type: string }) => n.type === 'agent_budget_crossed');

describe('agent tokens', () => {
  it('shows the token once, keeps only its hash, and lists the agent among the members as an agent', async () => {
    const agent = await register('ci-bot', 'report_only');
    expect(agent.token).toMatch(/^zag_/);
    const stored = t.app.services.db.prepare('SELECT token_hash FROM access_tokens').pluck().all() as string[];
    expect(stored).not.toContain(agent.token);
    const listed = (await call(owner.access_token, 'GET', '/agents')).json;
    expect(listed.data[0]).toMatchObject({ actor_id: agent.actor_id, actor_type: 'agent', agent_slug: 'ci-bot', is_active: true, last_seen_at: null, month_cost_usd: 0 });
    expect(JSON.stringify(listed)).not.toContain(agent.token);
    expect((await call(owner.access_token, 'POST', '/agents', { display_name: 'Again', agent_slug: 'ci-bot', token_scope: 'workspace' })).status).toBe(409);
  });

  it('limits a report-only token to its own sessions and usage, and revokes it at once on deactivation', async () => {
    const agent = await register('reporter', 'report_only');
    const started = await call(agent.token, 'POST', '/sessions', { intent_text: 'Fix flaky test' });
    expect(started.status).toBe(201);
    const sessionId = started.json.data.session_id;
    expect((await call(agent.token, 'POST', `/sessions/${sessionId}/close`, {})).status).toBe(200);
    expect((await call(agent.token, 'POST', '/agents/usage', { model: 'm-large', input_tokens: 1000, output_tokens: 200, cost_usd: 0.5 })).status).toBe(202);
    for (const path of ['/tasks', '/agents', '/team/members', '/reports/summary?from=2026-03-01&to=2026-03-02']) {
      expect([path, (await call(agent.token, 'GET', path)).status]).toEqual([path, 403]);
    }
    // A member's own session is not the agent's to close.
    const mine = (await call(member.access_token, 'POST', '/sessions', { intent_text: 'Mine' })).json.data.session_id;
    expect((await call(agent.token, 'POST', `/sessions/${mine}/close`, {})).status).toBe(403);

    const listed = (await call(owner.access_token, 'GET', '/agents')).json.data.find((a: { actor_id: string }) => a.actor_id === agent.actor_id);
    expect(listed).toMatchObject({ month_cost_usd: 0.5, total_cost_usd: 0.5, total_tokens: 1200 });
    expect(listed.last_seen_at).not.toBeNull();
    const team = (await call(owner.access_token, 'GET', '/reports/team?from=2026-03-01&to=2026-03-03')).json.data;
    expect(team.agents).toEqual([{ actor_id: agent.actor_id, name: 'Bot reporter', runs: 1, cost_usd: 0.5 }]);

    expect((await call(owner.access_token, 'DELETE', `/agents/${agent.actor_id}`)).status).toBe(204);
    expect((await call(agent.token, 'POST', '/sessions', { intent_text: 'Again' })).status).toBe(401);
    const after = (await call(owner.access_token, 'GET', '/agents')).json.data.find((a: { actor_id: string }) => a.actor_id === agent.actor_id);
    expect(after).toMatchObject({ is_active: false, total_cost_usd: 0.5 });
  });

  it('refuses usage from people', async () => {
    expect((await call(member.access_token, 'POST', '/agents/usage', { model: 'm', cost_usd: 1 })).status).toBe(403);
  });
});

describe('budgets', () => {
  it('never blocks usage and notifies admins once per crossing', async () => {
    const agent = await register('spender', 'workspace');
    expect((await call(owner.access_token, 'PATCH', `/agents/${agent.actor_id}`, { budget_usd_monthly: 10 })).status).toBe(200);
    const spend = (cost: number) => call(agent.token, 'POST', '/agents/usage', { model: 'm-small', cost_usd: cost });
    expect((await spend(6)).status).toBe(202);
    expect(await budgetNotices(admin)).toHaveLength(0);
    expect((await spend(6)).status).toBe(202);
    expect((await spend(6)).status).toBe(202);
    const notices = await budgetNotices(admin);
    expect(notices).toHaveLength(1);
    expect(notices[0].payload).toMatchObject({ title: 'Bot spender crossed its monthly agent budget', spent_usd: 12, budget_usd: 10 });
    expect(await budgetNotices(owner)).toHaveLength(1);
    expect(await budgetNotices(member)).toHaveLength(0);

    // A raised budget can be crossed, and announced, again.
    await call(owner.access_token, 'PATCH', `/agents/${agent.actor_id}`, { budget_usd_monthly: 20 });
    await spend(3);
    expect(await budgetNotices(admin)).toHaveLength(2);

    // The workspace budget alerts on the workspace's total.
    await call(admin.access_token, 'PATCH', '/agents/budget', { workspace_budget_usd_monthly: 22 });
    await spend(1);
    expect(await budgetNotices(admin)).toHaveLength(3);
    expect((await call(owner.access_token, 'GET', '/agents')).json.workspace_budget_usd_monthly).toBe(22);
    const usage = (await call(member.access_token, 'GET', '/agents/usage')).json.data;
    expect(usage.by_model.map((row: { model: string }) => row.model)).toEqual(['m-small', 'm-large']);
  });
});

describe('who may manage agents', () => {
  it('answers 403 to members on every managing route', async () => {
    const agent = await register('managed', 'report_only');
    const routes: [string, string, unknown][] = [
      ['POST', '/agents', { display_name: 'X', agent_slug: 'x', token_scope: 'workspace' }],
      ['PATCH', '/agents/budget', { workspace_budget_usd_monthly: 5 }],
      ['PATCH', `/agents/${agent.actor_id}`, { budget_usd_monthly: 5 }],
      ['DELETE', `/agents/${agent.actor_id}`, undefined],
    ];
    for (const [method, path, body] of routes) expect([method, path, (await call(member.access_token, method, path, body)).status]).toEqual([method, path, 403]);
    expect((await call(owner.access_token, 'PATCH', '/agents/budget', { workspace_budget_usd_monthly: -1 })).status).toBe(400);
  });
});
