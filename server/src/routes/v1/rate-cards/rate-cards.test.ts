import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';
import { insertSession } from '../../../test-support/session-rows.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let projectId: string;
let otherProjectId: string;
let teamId: string;

beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('rates-owner@example.com');
  member = await joinWorkspace(t, owner, 'rates-member@example.com');
  projectId = (await t.call('POST', '/v1/projects', { token: owner.access_token, body: { name: 'Website' } })).json.data.project_id;
  otherProjectId = (await t.call('POST', '/v1/projects', { token: owner.access_token, body: { name: 'Support' } })).json.data.project_id;
  teamId = (await t.call('POST', '/v1/teams', { token: owner.access_token, body: { name: 'Design' } })).json.data.team_id;
  await t.call('POST', `/v1/teams/${teamId}/members`, { token: owner.access_token, body: { actor_id: member.actor_id } });
});
afterAll(() => t.close());

const create = (body: Record<string, unknown>, who = owner) => t.call('POST', '/v1/rate-cards', { token: who.access_token, body: { currency: 'USD', effective_from: '2026-01-01', ...body } });
const removeAll = async () => {
  for (const card of (await t.call('GET', '/v1/rate-cards', { token: owner.access_token })).json.data) {
    await t.call('DELETE', `/v1/rate-cards/${card.rate_card_id}`, { token: owner.access_token });
  }
};

/** Starts and closes a one-hour session of the member on the project; answers its stamp. */
async function workAnHour(project: string | null) {
  const started = await t.call('POST', '/v1/sessions', { token: member.access_token, body: { intent_text: 'Work', ...(project ? { project_id: project } : {}) } });
  expect(started.status).toBe(201);
  t.clock.advance(60 * 60 * 1000);
  const sessionId = started.json.data.session_id;
  expect((await t.call('POST', `/v1/sessions/${sessionId}/close`, { token: member.access_token, body: {} })).status).toBe(200);
  return t.app.services.db.prepare('SELECT cost_rate_minor, bill_rate_minor, rate_currency FROM sessions WHERE session_id = ?').get(sessionId) as Record<string, unknown>;
}

describe('POST /rate-cards', () => {
  it.each([
    [{ cost_rate_minor: null, bill_rate_minor: null }, 'Set at least one of the cost or bill rate'],
    [{ cost_rate_minor: 6000, effective_to: '2026-01-01' }, 'The end date must be after the start date'],
    [{ cost_rate_minor: 6000, currency: 'US' }, 'Currency must be a 3-letter code like USD or EUR'],
    // The order of the checks: with no amount and a bad currency, the amount is named first.
    [{ currency: 'U1', effective_to: '2025-01-01' }, 'Set at least one of the cost or bill rate'],
    [{ cost_rate_minor: 6000, project_id: 'prj_x', client_id: 'cli_x' }, 'A rate card applies to one member, project, client or department, a member on one project, or the whole workspace'],
  ])('refuses %j', async (body, message) => {
    const answer = await create(body);
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toBe(message);
  });

  it('refuses a fractional amount of minor units and an unknown target', async () => {
    expect((await create({ cost_rate_minor: 62.5 })).status).toBe(400);
    expect((await create({ cost_rate_minor: 6000, project_id: 'prj_missing' })).status).toBe(404);
  });
});

describe('which card prices an entry', () => {
  const cards = {
    workspace: { cost_rate_minor: 1000 },
    team: { cost_rate_minor: 2000, team_id: () => teamId },
    project: { cost_rate_minor: 3000, project_id: () => projectId },
    member: { cost_rate_minor: 4000, actor_id: () => member.actor_id },
    member_project: { cost_rate_minor: 5000, actor_id: () => member.actor_id, project_id: () => projectId },
  } as const;
  type Level = keyof typeof cards;
  const table: [Level[], string | null, number | null][] = [
    [[], null, null],
    [['workspace'], null, 1000],
    [['workspace', 'team'], null, 2000],
    [['workspace', 'team', 'project'], 'website', 3000],
    [['team', 'project', 'member'], 'website', 4000],
    [['workspace', 'team', 'project', 'member', 'member_project'], 'website', 5000],
    // A member-on-project card for another project does not apply; the member card does.
    [['member', 'member_project'], 'support', 4000],
    [['project'], 'support', null],
  ];
  it.each(table)('with cards %j on %s the hour costs %s', async (levels, project, rate) => {
    await removeAll();
    for (const level of levels) {
      const body = Object.fromEntries(Object.entries(cards[level]).map(([key, value]) => [key, typeof value === 'function' ? value() : value]));
      expect((await create(body)).status).toBe(201);
    }
    const stamp = await workAnHour(project === 'website' ? projectId : project === 'support' ? otherProjectId : null);
    expect(stamp.cost_rate_minor).toBe(rate);
  });
});

describe('stamping and back-dating', () => {
  it('freezes the rate at write time and prices only unstamped entries when a card is back-dated', async () => {
    await removeAll();
    const card = (await create({ cost_rate_minor: 6250, bill_rate_minor: 15000, currency: 'EUR', project_id: projectId })).json.data;
    expect(card).toMatchObject({ scope: 'project', precedence: 3, cost_rate_minor: 6250 });
    const stamped = await workAnHour(projectId);
    expect(stamped).toEqual({ cost_rate_minor: 6250, bill_rate_minor: 15000, rate_currency: 'EUR' });

    // Editing the card never reprices the entry already written.
    await t.call('PATCH', `/v1/rate-cards/${card.rate_card_id}`, { token: owner.access_token, body: { currency: 'EUR', cost_rate_minor: 9000, bill_rate_minor: null, effective_from: '2025-01-01', effective_to: null } });
    const again = t.app.services.db.prepare("SELECT cost_rate_minor FROM sessions WHERE rate_currency = 'EUR'").all();
    expect(again).toEqual([{ cost_rate_minor: 6250 }]);

    // An older entry that no card covered gets priced by a back-dated card; one outside its period does not.
    const db = t.app.services.db;
    const inPeriod = insertSession(db, { actor_id: member.actor_id, workspace_id: owner.workspace_id, started_at: '2025-06-02T09:00:00.000Z', closed_at: '2025-06-02T11:00:00.000Z', project_id: otherProjectId });
    const before = insertSession(db, { actor_id: member.actor_id, workspace_id: owner.workspace_id, started_at: '2024-06-02T09:00:00.000Z', closed_at: '2024-06-02T11:00:00.000Z', project_id: otherProjectId });
    expect((await create({ cost_rate_minor: 7000, effective_from: '2025-01-01', project_id: otherProjectId })).status).toBe(201);
    const rate = (sessionId: string) => (db.prepare('SELECT cost_rate_minor FROM sessions WHERE session_id = ?').get(sessionId) as { cost_rate_minor: number | null }).cost_rate_minor;
    expect(rate(inPeriod)).toBe(7000);
    expect(rate(before)).toBeNull();

    // The reports add up the stamped money: two hours at 70.00.
    const summary = await t.call('GET', '/v1/reports/summary?from=2025-06-01&to=2025-06-03&group_by=project&scope=workspace', { token: owner.access_token });
    expect(summary.json.data.groups).toEqual([expect.objectContaining({ key: otherProjectId, cost_minor: 14000, currency: 'USD', billable_minutes: 0, billable_minor: null })]);
  });

  it('never re-targets a card', async () => {
    const card = (await create({ cost_rate_minor: 100 })).json.data;
    const answer = await t.call('PATCH', `/v1/rate-cards/${card.rate_card_id}`, {
      token: owner.access_token, body: { currency: 'USD', effective_from: '2026-01-01', cost_rate_minor: 100, actor_id: member.actor_id },
    });
    expect(answer.status).toBe(400);
    expect((await t.call('GET', '/v1/rate-cards', { token: owner.access_token })).json.data.find((c: { rate_card_id: string }) => c.rate_card_id === card.rate_card_id).actor_id).toBeNull();
    await t.call('DELETE', `/v1/rate-cards/${card.rate_card_id}`, { token: owner.access_token });
  });

  it('keeps the money on entries when their card is deleted', async () => {
    await removeAll();
    const rows = t.app.services.db.prepare("SELECT cost_rate_minor, rate_card_id FROM sessions WHERE rate_currency = 'EUR'").all();
    expect(rows).toEqual([{ cost_rate_minor: 6250, rate_card_id: null }]);
  });
});

describe('who may use rate cards', () => {
  it('answers 403 to members on every route', async () => {
    const card = (await create({ cost_rate_minor: 100 })).json.data;
    const calls: [string, string, unknown][] = [
      ['GET', '/v1/rate-cards', undefined],
      ['POST', '/v1/rate-cards', { currency: 'USD', effective_from: '2026-01-01', cost_rate_minor: 100 }],
      ['PATCH', `/v1/rate-cards/${card.rate_card_id}`, { currency: 'USD', effective_from: '2026-01-01', cost_rate_minor: 100 }],
      ['DELETE', `/v1/rate-cards/${card.rate_card_id}`, undefined],
    ];
    for (const [method, url, body] of calls) {
      const answer = await t.call(method as 'GET', url, { token: member.access_token, body });
      expect([method, url, answer.status]).toEqual([method, url, 403]);
    }
  });
});
