import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callerOf, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace, startWithOwnerMemberOutsider } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let lead: Tokens;
let member: Tokens;
let outsider: Tokens;
let teamId: string;

beforeAll(async () => {
  ({ t, owner, member: lead, outsider } = await startWithOwnerMemberOutsider('team-notices'));
  member = await joinWorkspace(t, owner, 'team-notices-plain@example.com');
  teamId = (await as(owner).post('/teams', { name: 'Platform' })).json.data.team_id;
  await as(owner).post(`/teams/${teamId}/members`, { actor_id: lead.actor_id, is_lead: true });
  await as(owner).post(`/teams/${teamId}/members`, { actor_id: member.actor_id });
  await as(owner).post(`/teams/${teamId}/members`, { actor_id: owner.actor_id });
});
afterAll(() => t.close());

const as = (who: Tokens) => callerOf(t, who);
const prefs = (id = teamId) => `/teams/${id}/notification-preferences`;
const teamNotices = async (who: Tokens) =>
  ((await as(who).get('/notifications?limit=50')).json.data as { type: string; payload: { message: string } }[]).filter((entry) => entry.type.startsWith('team.'));

describe('GET /teams/:id/notification-preferences', () => {
  it('lists the three goal events, each to all members until a team chooses otherwise', async () => {
    const answer = await as(member).get(prefs());
    expect(answer.json.data).toEqual([
      { event_type: 'team.goal_assigned', label: 'Goal assigned to team', audience: 'all_members' },
      { event_type: 'team.goal_completed', label: 'Team goal completed', audience: 'all_members' },
      { event_type: 'team.goal_at_risk', label: 'Team goal at risk', audience: 'all_members' },
    ]);
  });

  it('answers 404 for a team of another workspace', async () => {
    expect((await as(outsider).get(prefs())).status).toBe(404);
  });
});

describe('PUT /teams/:id/notification-preferences', () => {
  it('lets owners and the team\'s leads change them, not plain members or outsiders', async () => {
    const change = { preferences: [{ event_type: 'team.goal_at_risk', audience: 'leads_only' }] };
    const refused = await as(member).put(prefs(), change);
    expect([refused.status, refused.json.error.message]).toEqual([403, "Only owners, admins and the team's leads can change a team's notification settings"]);
    expect((await as(outsider).put(prefs(), change)).status).toBe(404);
    expect((await as(lead).put(prefs(), change)).json.data[2]).toMatchObject({ event_type: 'team.goal_at_risk', audience: 'leads_only' });
    // A lead of another team may not change this one.
    const other = (await as(owner).post('/teams', { name: 'Sales' })).json.data.team_id;
    expect((await as(lead).put(prefs(other), change)).status).toBe(403);
    // Events left out go back to all members.
    expect((await as(owner).put(prefs(), { preferences: [] })).json.data.map((entry: { audience: string }) => entry.audience)).toEqual(['all_members', 'all_members', 'all_members']);
  });

  it.each([
    [{ preferences: [{ event_type: 'team.goal_renamed', audience: 'all_members' }] }],
    [{ preferences: [{ event_type: 'team.goal_assigned', audience: 'everyone' }] }],
    [{ preferences: [{ event_type: 'team.goal_assigned', audience: 'leads_only' }, { event_type: 'team.goal_assigned', audience: 'all_members' }] }],
    [{}],
  ])('refuses %j with a readable 400', async (change) => {
    const answer = await as(owner).put(prefs(), change);
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).not.toMatch(/must NOT|body\//);
  });
});

describe('who hears about the team\'s goals', () => {
  it('tells every member, or only the leads, as the team chose; never the person who made the change', async () => {
    await as(owner).put(prefs(), { preferences: [{ event_type: 'team.goal_completed', audience: 'leads_only' }] });
    const goal = (await as(owner).post('/goals', { title: 'Launch v2' })).json.data.goal_id;
    await as(owner).post(`/goals/${goal}/team-assignments`, { team_id: teamId });
    // Assigning again tells nobody a second time.
    await as(owner).post(`/goals/${goal}/team-assignments`, { team_id: teamId });
    await as(owner).patch(`/goals/${goal}`, { health: 'at_risk' });
    await as(owner).patch(`/goals/${goal}`, { status: 'completed' });

    const messages = async (who: Tokens) => (await teamNotices(who)).map((entry) => [entry.type, entry.payload.message]).reverse();
    expect(await messages(member)).toEqual([
      ['team.goal_assigned', '“Launch v2” was assigned to Platform'],
      ['team.goal_at_risk', "Platform's goal “Launch v2” is at risk"],
    ]);
    expect(await messages(lead)).toEqual([
      ['team.goal_assigned', '“Launch v2” was assigned to Platform'],
      ['team.goal_at_risk', "Platform's goal “Launch v2” is at risk"],
      ['team.goal_completed', "Platform's goal “Launch v2” was completed"],
    ]);
    expect(await teamNotices(owner)).toEqual([]);
  });
});
