import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';
import { insertSession } from '../../../test-support/session-rows.js';

let t: TestApp;
let owner: Tokens;
const team: Record<'company' | 'engineering' | 'platform' | 'sales', string> = { company: '', engineering: '', platform: '', sales: '' };

const RANGE = 'from=2026-02-02&to=2026-02-08';

/**
 * Three levels: Company holds Engineering (which holds Platform) and Sales. In the week: the company's head 60 min,
 * an engineer 120, a platform dev 45 (on a goal, at 60.00 EUR an hour), someone in both Engineering and Platform
 * 20, a seller 90, and the owner, in no team, 30.
 */
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('dept-owner@example.com');
  const as = (method: string, path: string, body: Record<string, unknown>) => t.call(method, `/v1${path}`, { token: owner.access_token, body });
  team.company = (await as('POST', '/teams', { name: 'Company' })).json.data.team_id;
  team.engineering = (await as('POST', '/teams', { name: 'Engineering', parent_team_id: team.company })).json.data.team_id;
  team.platform = (await as('POST', '/teams', { name: 'Platform', parent_team_id: team.engineering })).json.data.team_id;
  team.sales = (await as('POST', '/teams', { name: 'Sales', parent_team_id: team.company })).json.data.team_id;
  const goalId = (await as('POST', '/goals', { title: 'Faster builds' })).json.data.goal_id;

  const db = t.app.services.db;
  const track = (actorId: string, day: string, minutes: number, extra: Record<string, unknown> = {}) =>
    insertSession(db, { actor_id: actorId, workspace_id: owner.workspace_id, started_at: `2026-02-0${day}T09:00:00.000Z`, closed_at: new Date(Date.parse(`2026-02-0${day}T09:00:00.000Z`) + minutes * 60_000).toISOString(), ...extra });
  const people: [string, (keyof typeof team)[], number, Record<string, unknown>?][] = [
    ['dept-head@example.com', ['company'], 60],
    ['dept-eng@example.com', ['engineering'], 120],
    ['dept-plat@example.com', ['platform'], 45, { goal_id: goalId }],
    ['dept-both@example.com', ['engineering', 'platform'], 20],
    ['dept-sales@example.com', ['sales'], 90],
  ];
  for (const [email, teams, minutes, extra] of people) {
    const person = await joinWorkspace(t, owner, email);
    for (const name of teams) expect((await as('POST', `/teams/${team[name]}/members`, { actor_id: person.actor_id })).status).toBeLessThan(300);
    const sessionId = track(person.actor_id, '3', minutes, extra);
    if (extra) db.prepare("UPDATE sessions SET cost_rate_minor = 6000, rate_currency = 'EUR' WHERE session_id = ?").run(sessionId);
  }
  track(owner.actor_id, '4', 30);
});
afterAll(() => t.close());

const summary = async (query: string) => {
  const answer = await t.call('GET', `/v1/reports/summary?${RANGE}&group_by=team&${query}`, { token: owner.access_token });
  expect(answer.status).toBe(200);
  return answer.json.data;
};
type Row = { key: string | null; total_minutes: number; own_total_minutes: number; parent_key: string | null; depth: number; descendant_count: number; session_count: number };
const rowsOf = (groups: Row[]) => groups.map((g) => [g.key, g.total_minutes, g.own_total_minutes, g.parent_key, g.depth, g.descendant_count]);

describe('GET /reports/summary grouped by department', () => {
  it('rolls sub-teams up into their parents, counting a person in two of the teams once, and says the rows are not additive', async () => {
    const data = await summary('scope=workspace');
    expect(data.hierarchy).toEqual({ additive: false });
    expect(data.totals.total_minutes).toBe(365);
    expect(rowsOf(data.groups)).toEqual([
      [team.company, 335, 60, null, 0, 3],
      [team.engineering, 185, 140, team.company, 1, 1],
      [team.sales, 90, 90, team.company, 1, 0],
      [team.platform, 65, 65, team.engineering, 2, 0],
      [null, 30, 30, null, 0, 0],
    ]);
    expect(data.groups.find((g: Row) => g.key === team.engineering)).toMatchObject({ label: 'Engineering', session_count: 3, intentional_minutes: 45, cost_minor: 4500, currency: 'EUR' });
  });

  it('answers each team’s own time only with rollup "flat", which adds up', async () => {
    const data = await summary('scope=workspace&rollup=flat');
    expect(data.hierarchy).toEqual({ additive: true });
    expect(rowsOf(data.groups)).toEqual([
      [team.engineering, 140, 140, team.company, 1, 1],
      [team.sales, 90, 90, team.company, 1, 0],
      [team.platform, 65, 65, team.engineering, 2, 0],
      [team.company, 60, 60, null, 0, 3],
      [null, 30, 30, null, 0, 0],
    ]);
  });

  it('keeps to the chosen team’s subtree, whose top row names a parent outside the answer', async () => {
    const data = await summary(`scope=team&team_id=${team.engineering}`);
    expect(data.totals.total_minutes).toBe(185);
    expect(rowsOf(data.groups)).toEqual([
      [team.engineering, 185, 140, team.company, 1, 1],
      [team.platform, 65, 65, team.engineering, 2, 0],
    ]);
  });

  it('places the caller’s own time in the teams above them', async () => {
    const head = await t.signIn('dept-head@example.com');
    const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: head.access_token, body: { workspace_id: owner.workspace_id } });
    const answer = await t.call('GET', `/v1/reports/summary?${RANGE}&group_by=team`, { token: switched.json.access_token });
    expect(rowsOf(answer.json.data.groups)).toEqual([[team.company, 60, 60, null, 0, 0]]);
  });
});
