import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';
import { availabilityOf } from '../../../areas/time-off/availability.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let colleague: Tokens;

// The clock stands on Monday 2 March 2026.
const WEEK = 'from=2026-03-02&to=2026-03-06';

beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('off-owner@example.com');
  member = await joinWorkspace(t, owner, 'off-member@example.com');
  colleague = await joinWorkspace(t, owner, 'off-colleague@example.com');
  // The member works four hours a day, so their half day is two hours.
  const user = t.app.services.users.findByEmail('off-member@example.com')!;
  t.app.services.users.update(user.user_id, { working_hours_start: '10:00', working_hours_end: '14:00' }, new Date(t.clock.now()).toISOString());
});
afterAll(() => t.close());

const book = (who: Tokens, body: Record<string, unknown>) => t.call('POST', '/v1/absences', { token: who.access_token, body });
const list = (who: Tokens, scope: string) => t.call('GET', `/v1/absences?from=2026-01-01&to=2027-12-31&scope=${scope}`, { token: who.access_token });

describe('availabilityOf', () => {
  const table: [string, Parameters<typeof availabilityOf>[4], number][] = [
    ['no time off', [], 0],
    ['a half day Monday to Wednesday is 1.5 days', [{ actor_id: 'a', starts_on: '2026-03-02', ends_on: '2026-03-04', day_fraction: 0.5 }], 1.5],
    ['leave across a closure counts the day once', [
      { actor_id: 'a', starts_on: '2026-03-03', ends_on: '2026-03-04', day_fraction: 1 },
      { actor_id: null, starts_on: '2026-03-04', ends_on: '2026-03-05', day_fraction: 1 },
    ], 3],
    ['a half day under a closure is the whole day', [
      { actor_id: 'a', starts_on: '2026-03-04', ends_on: '2026-03-04', day_fraction: 0.5 },
      { actor_id: null, starts_on: '2026-03-04', ends_on: '2026-03-04', day_fraction: 1 },
    ], 1],
    ['weekend days and days outside the window are not working days', [{ actor_id: 'a', starts_on: '2026-02-26', ends_on: '2026-03-08', day_fraction: 1 }], 5],
    ["a colleague's leave is not mine", [{ actor_id: 'b', starts_on: '2026-03-02', ends_on: '2026-03-06', day_fraction: 1 }], 0],
  ];
  it.each(table)('%s', (_name, spans, daysOff) => {
    const result = availabilityOf('a', 480, '2026-03-02', '2026-03-08', spans);
    expect(result).toEqual({ working_minutes: 2400, absence_minutes: daysOff * 480, available_minutes: 2400 - daysOff * 480 });
  });
});

describe('POST /absences', () => {
  it('refuses an end before the start, and closures from members', async () => {
    const backwards = await book(member, { starts_on: '2026-03-05', ends_on: '2026-03-04', kind: 'vacation' });
    expect(backwards.status).toBe(400);
    expect(backwards.json.error.message).toBe('The end date must be on or after the start date');
    const closure = await book(member, { starts_on: '2026-03-05', ends_on: '2026-03-05', kind: 'holiday', actor_id: null });
    expect(closure.status).toBe(403);
    const halfClosure = await book(owner, { starts_on: '2026-03-05', ends_on: '2026-03-05', kind: 'holiday', actor_id: null, day_fraction: 0.5 });
    expect(halfClosure.json.error.message).toBe('A company closure takes whole days');
    const unknownKind = await book(member, { starts_on: '2026-03-05', ends_on: '2026-03-05', kind: 'beach' });
    expect(unknownKind.status).toBe(400);
  });

  it("books a colleague's leave for owners and admins only", async () => {
    const leave = { starts_on: '2026-04-06', ends_on: '2026-04-06', kind: 'parental', actor_id: colleague.actor_id };
    const byMember = await book(member, leave);
    expect(byMember.status).toBe(403);
    expect(byMember.json.error.message).toBe("Only owners and admins can book a colleague's time off");
    const byOwner = await book(owner, leave);
    expect(byOwner.status).toBe(201);
    const theirs = (await list(colleague, 'me')).json.data.filter((row: { kind: string }) => row.kind === 'parental');
    expect(theirs).toEqual([expect.objectContaining({ actor_id: colleague.actor_id, starts_on: '2026-04-06' })]);
    expect((await book(owner, { ...leave, actor_id: 'act_nobody' })).status).toBe(404);
  });
});

describe('time off in capacity', () => {
  it('subtracts half days from each person’s own day and counts a closure overlap once', async () => {
    const capacity = async () => (await t.call('GET', `/v1/reports/capacity?${WEEK}&scope=workspace`, { token: owner.access_token })).json.data;
    const before = await capacity();
    expect(before.totals.absence_minutes).toBe(0);

    expect((await book(member, { starts_on: '2026-03-02', ends_on: '2026-03-04', kind: 'vacation', day_fraction: 0.5, note: 'Dentist' })).status).toBe(201);
    expect((await book(owner, { starts_on: '2026-03-04', ends_on: '2026-03-05', kind: 'holiday', actor_id: null })).status).toBe(201);

    const after = await capacity();
    const byActor = new Map(after.people.map((p: { actor_id: string }) => [p.actor_id, p]));
    // Member (4 h days): Mon and Tue half (2 h each), Wed and Thu closed (4 h each).
    expect(byActor.get(member.actor_id)).toMatchObject({ available_minutes: 1200 - 720, absence_minutes: 720 });
    // Owner and colleague (8 h days): Wed and Thu closed.
    expect(byActor.get(owner.actor_id)).toMatchObject({ available_minutes: 2400 - 960, absence_minutes: 960 });
    expect(after.totals.absence_minutes).toBe(720 + 960 + 960);
  });
});

describe('GET /absences', () => {
  it('shows notes only to admins and their author, and everyone only to admins', async () => {
    const seenByColleague = await t.call('GET', '/v1/absences?from=2026-01-01&to=2027-12-31&scope=team', { token: colleague.access_token });
    expect(seenByColleague.status).toBe(200);
    const everyone = await list(colleague, 'workspace');
    expect(everyone.status).toBe(403);

    const adminView = (await list(owner, 'workspace')).json.data;
    const leave = adminView.find((row: { kind: string }) => row.kind === 'vacation');
    expect(leave).toMatchObject({ note: 'Dentist', day_fraction: 0.5, workspace_wide: false, actor_id: member.actor_id });
    expect(adminView.find((row: { kind: string }) => row.kind === 'holiday')).toMatchObject({ workspace_wide: true, actor_id: null });

    const own = (await list(member, 'me')).json.data;
    expect(own.map((row: { kind: string }) => row.kind).sort()).toEqual(['holiday', 'vacation']);
    expect(own.find((row: { kind: string }) => row.kind === 'vacation').note).toBe('Dentist');
  });

  it("strips a colleague's note for a member who shares a team", async () => {
    const team = (await t.call('POST', '/v1/teams', { token: owner.access_token, body: { name: 'Ops' } })).json.data;
    for (const who of [member, colleague]) await t.call('POST', `/v1/teams/${team.team_id}/members`, { token: owner.access_token, body: { actor_id: who.actor_id } });
    const teamView = (await list(colleague, 'team')).json.data;
    const leave = teamView.find((row: { kind: string }) => row.kind === 'vacation');
    expect(leave).toMatchObject({ actor_id: member.actor_id, note: null });
  });
});

describe('DELETE /absences/:id', () => {
  it('lets members delete only their own entries, and admins anything', async () => {
    const rows = (await list(owner, 'workspace')).json.data;
    const closure = rows.find((row: { kind: string }) => row.kind === 'holiday');
    const leave = rows.find((row: { kind: string }) => row.kind === 'vacation');
    expect((await t.call('DELETE', `/v1/absences/${closure.absence_id}`, { token: member.access_token })).status).toBe(403);
    expect((await t.call('DELETE', `/v1/absences/${leave.absence_id}`, { token: colleague.access_token })).status).toBe(403);
    expect((await t.call('DELETE', `/v1/absences/${leave.absence_id}`, { token: member.access_token })).status).toBe(204);
    expect((await t.call('DELETE', `/v1/absences/${closure.absence_id}`, { token: owner.access_token })).status).toBe(204);
    expect((await t.call('DELETE', `/v1/absences/${closure.absence_id}`, { token: owner.access_token })).status).toBe(404);
  });
});

describe('capacity by team', () => {
  it('sums each team with the teams under it, counting a person once', async () => {
    const post = async (path: string, body: unknown) => (await t.call('POST', `/v1${path}`, { token: owner.access_token, body })).json.data;
    const company = (await post('/teams', { name: 'Company' })).team_id;
    const design = (await post('/teams', { name: 'Design', parent_team_id: company })).team_id;
    for (const who of [owner, colleague]) await post(`/teams/${company}/members`, { actor_id: who.actor_id });
    for (const who of [member, colleague]) await post(`/teams/${design}/members`, { actor_id: who.actor_id });
    await book(owner, { starts_on: '2026-03-04', ends_on: '2026-03-04', kind: 'holiday', actor_id: null });

    const teams = (await t.call('GET', `/v1/reports/capacity?${WEEK}&scope=workspace`, { token: owner.access_token })).json.data.teams;
    const byName = new Map(teams.map((team: { name: string }) => [team.name, team]));
    // A closed Wednesday: eight hours for the owner and the colleague, four for the member.
    expect(byName.get('Company')).toMatchObject({ parent_team_id: null, headcount: 3, absence_minutes: 480 + 480 + 240, available_minutes: 2400 * 2 + 1200 - 1200 });
    expect(byName.get('Design')).toMatchObject({ parent_team_id: company, headcount: 2, absence_minutes: 720 });
  });
});
