import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';
import { insertSession } from '../../../test-support/session-rows.js';

let t: TestApp;
let owner: Tokens;
let lead: Tokens;
let dev: Tokens;
let partTimer: Tokens;
let seller: Tokens;
const team: Record<'engineering' | 'platform' | 'sales', string> = { engineering: '', platform: '', sales: '' };

// Monday 2 to Friday 6 March 2026: five working days.
const WEEK = 'from=2026-03-02&to=2026-03-06';

/**
 * Engineering (led by Lena, with the part-timer) holds Platform (the part-timer again, and the dev); Sales stands
 * apart. The part-timer works 4 h days and takes Wednesday off; the dev takes Tuesday afternoon off and tracks an
 * hour; Lena plans two hours on her plate.
 */
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('cap-owner@example.com');
  lead = await joinWorkspace(t, owner, 'cap-lead@example.com');
  dev = await joinWorkspace(t, owner, 'cap-dev@example.com');
  partTimer = await joinWorkspace(t, owner, 'cap-part@example.com');
  seller = await joinWorkspace(t, owner, 'cap-seller@example.com');
  const part = t.app.services.users.findByEmail('cap-part@example.com')!;
  t.app.services.users.update(part.user_id, { working_hours_start: '10:00', working_hours_end: '14:00' }, new Date(t.clock.now()).toISOString());

  const as = (tokens: Tokens, method: string, path: string, body: Record<string, unknown>) => t.call(method, `/v1${path}`, { token: tokens.access_token, body });
  team.engineering = (await as(owner, 'POST', '/teams', { name: 'Engineering' })).json.data.team_id;
  team.platform = (await as(owner, 'POST', '/teams', { name: 'Platform', parent_team_id: team.engineering })).json.data.team_id;
  team.sales = (await as(owner, 'POST', '/teams', { name: 'Sales' })).json.data.team_id;
  await as(owner, 'POST', `/teams/${team.engineering}/members`, { actor_id: lead.actor_id, is_lead: true });
  await as(owner, 'POST', `/teams/${team.engineering}/members`, { actor_id: partTimer.actor_id });
  await as(owner, 'POST', `/teams/${team.platform}/members`, { actor_id: partTimer.actor_id });
  await as(owner, 'POST', `/teams/${team.platform}/members`, { actor_id: dev.actor_id });
  await as(owner, 'POST', `/teams/${team.sales}/members`, { actor_id: seller.actor_id });

  expect((await as(partTimer, 'POST', '/absences', { starts_on: '2026-03-04', ends_on: '2026-03-04', kind: 'vacation' })).status).toBe(201);
  expect((await as(dev, 'POST', '/absences', { starts_on: '2026-03-03', ends_on: '2026-03-03', kind: 'other', day_fraction: 0.5 })).status).toBe(201);
  expect((await as(lead, 'POST', '/plate', { entity_type: 'note', title: 'Plan the sprint', weight_min: 120, plate_date: '2026-03-02' })).status).toBe(201);
  insertSession(t.app.services.db, { actor_id: dev.actor_id, workspace_id: owner.workspace_id, started_at: '2026-03-02T08:00:00.000Z', closed_at: '2026-03-02T09:00:00.000Z' });
});
afterAll(() => t.close());

const capacity = (tokens: Tokens, query: string) => t.call('GET', `/v1/reports/capacity?${WEEK}&scope=team${query}`, { token: tokens.access_token });
const figures = (row: Record<string, number>) => [row.headcount, row.available_minutes, row.committed_minutes, row.tracked_minutes, row.absence_minutes];

describe('GET /reports/capacity for a department', () => {
  it('sums the team and its subtree, counting a person in two of its teams once', async () => {
    const answer = await capacity(lead, `&team_id=${team.engineering}`);
    expect(answer.status).toBe(200);
    const data = answer.json.data;
    // Lena 5 × 480; part-timer 5 × 240 − 240; dev 5 × 480 − 240 (half of an 8 h day).
    expect(data.totals).toEqual({
      headcount: 3, available_minutes: 2400 + 960 + 2160, committed_minutes: 120, tracked_minutes: 60, absence_minutes: 480, committed_pct: 2, tracked_pct: 1,
    });
    expect(data.people.map((p: { actor_id: string }) => p.actor_id).sort()).toEqual([lead.actor_id, dev.actor_id, partTimer.actor_id].sort());
    const teams = Object.fromEntries(data.teams.map((row: { name: string }) => [row.name, figures(row as unknown as Record<string, number>)]));
    expect(teams).toEqual({ Engineering: [3, 5520, 120, 60, 480], Platform: [2, 3120, 0, 60, 480] });
  });

  it.each([
    ['a lead, on a team below the one they lead', () => lead, () => team.platform, 200, 2],
    ['a lead, without choosing a team (everything they lead)', () => lead, () => '', 200, 3],
    ['an owner, on any team', () => owner, () => team.sales, 200, 1],
    ['a lead, on a team they do not lead', () => lead, () => team.sales, 403, null],
    ['a member who leads nothing, on their own team', () => dev, () => team.platform, 403, null],
    ['a member who leads nothing, without choosing a team', () => seller, () => '', 403, null],
    ['an owner, on a team of no workspace', () => owner, () => 'tem_missing', 404, null],
  ])('answers %s', async (_who, who, teamId, status, headcount) => {
    const answer = await capacity(who(), teamId() ? `&team_id=${teamId()}` : '');
    expect(answer.status).toBe(status);
    if (status === 403) expect(answer.json.error.message).toBe('Team reports are for the people who lead a team');
    if (headcount !== null) expect(answer.json.data.totals.headcount).toBe(headcount);
  });

  it("stops counting a lead's teams once an admin unmarks them", async () => {
    const unmark = await t.call('PATCH', `/v1/teams/${team.engineering}/members/${lead.actor_id}`, { token: owner.access_token, body: { is_lead: false } });
    expect(unmark.status).toBe(200);
    expect((await capacity(lead, `&team_id=${team.engineering}`)).status).toBe(403);
    expect((await t.call('PATCH', `/v1/teams/${team.engineering}/members/${lead.actor_id}`, { token: lead.access_token, body: { is_lead: true } })).status).toBe(403);
    await t.call('PATCH', `/v1/teams/${team.engineering}/members/${lead.actor_id}`, { token: owner.access_token, body: { is_lead: true } });
  });

  it('scopes the time summary to the same subtree for a lead', async () => {
    const answer = await t.call('GET', `/v1/reports/summary?${WEEK}&scope=team&team_id=${team.engineering}&group_by=member`, { token: lead.access_token });
    expect(answer.status).toBe(200);
    expect(answer.json.data.groups.map((g: { key: string; total_minutes: number }) => [g.key, g.total_minutes])).toEqual([[dev.actor_id, 60]]);
  });
});

describe('GET /teams', () => {
  it('says which teams the caller may report on', async () => {
    const reportable = async (tokens: Tokens) =>
      Object.fromEntries((await t.call('GET', '/v1/teams', { token: tokens.access_token })).json.data.map((row: { name: string; can_report_on: boolean }) => [row.name, row.can_report_on]));
    expect(await reportable(lead)).toEqual({ Engineering: true, Platform: true, Sales: false });
    expect(await reportable(dev)).toEqual({ Engineering: false, Platform: false, Sales: false });
    expect(await reportable(owner)).toEqual({ Engineering: true, Platform: true, Sales: true });
  });
});

describe('GET /teams/:id/members', () => {
  it('lists the team with its leads first and refuses teams of other workspaces', async () => {
    const roster = await t.call('GET', `/v1/teams/${team.engineering}/members`, { token: dev.access_token });
    expect(roster.json.data.map((row: { actor_id: string; is_lead: boolean }) => [row.actor_id, row.is_lead])).toEqual([[lead.actor_id, true], [partTimer.actor_id, false]]);
    const stranger = await t.signIn('cap-stranger@example.com');
    expect((await t.call('GET', `/v1/teams/${team.engineering}/members`, { token: stranger.access_token })).status).toBe(404);
    expect((await t.call('GET', `/v1/teams/${team.engineering}`, { token: stranger.access_token })).status).toBe(404);
  });
});
