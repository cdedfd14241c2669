import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { handleProblem } from '../../../areas/teams/team-details.js';
import { callerOf, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { startWithOwnerMemberOutsider } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let outsider: Tokens;

beforeAll(async () => {
  ({ t, owner, member, outsider } = await startWithOwnerMemberOutsider('team-details'));
});
afterAll(() => t.close());

const as = (who: Tokens) => callerOf(t, who);
const newTeam = async (name: string, parent: string | null = null) => (await as(owner).post('/teams', { name, parent_team_id: parent })).json.data.team_id as string;

describe('team handles', () => {
  it.each([
    ['platform', null],
    ['a', null],
    ['web-2', null],
    ['x'.repeat(40), null],
    ['x'.repeat(41), 'lowercase'],
    ['Platform', 'lowercase'],
    ['-web', 'lowercase'],
    ['web-', 'lowercase'],
    ['web--ops', 'lowercase'],
    ['web ops', 'lowercase'],
    ['everyone', 'reserved'],
  ])('%s', (handle, problem) => {
    const answer = handleProblem(handle);
    if (problem === null) expect(answer).toBeNull();
    else expect(answer).toContain(problem);
  });
});

describe('PATCH /teams/:id', () => {
  it('stores the name, handle, colour and description, and answers them on the team', async () => {
    const id = await newTeam('Platform');
    const saved = await as(owner).patch(`/teams/${id}`, { name: ' Platform crew ', handle: 'platform', color: '#3B82F6', description: '  Builds and ships the web app.  ' });
    expect(saved.status).toBe(200);
    expect(saved.json.data).toMatchObject({ name: 'Platform crew', handle: 'platform', color: '#3b82f6', description: 'Builds and ships the web app.' });
    expect((await as(member).get(`/teams/${id}`)).json.data).toMatchObject({ handle: 'platform', color: '#3b82f6', description: 'Builds and ships the web app.' });
    // Clearing fields that may be empty; what is not sent stays.
    expect((await as(owner).patch(`/teams/${id}`, { handle: null, description: '' })).json.data).toMatchObject({ name: 'Platform crew', handle: null, description: null, color: '#3b82f6' });
  });

  it('refuses a handle another team of the workspace has, but not one used in another workspace', async () => {
    const first = await newTeam('Design');
    const second = await newTeam('Design ops');
    expect((await as(owner).patch(`/teams/${first}`, { handle: 'design' })).status).toBe(200);
    const taken = await as(owner).patch(`/teams/${second}`, { handle: 'design' });
    expect([taken.status, taken.json.error]).toEqual([409, { code: 'TEAM_HANDLE_TAKEN', message: 'That handle is already in use in this workspace.' }]);
    expect((await as(owner).patch(`/teams/${first}`, { handle: 'design' })).status).toBe(200);
    const elsewhere = (await as(outsider).post('/teams', { name: 'Design' })).json.data.team_id;
    expect((await as(outsider).patch(`/teams/${elsewhere}`, { handle: 'design' })).status).toBe(200);
  });

  it.each([
    [{ handle: 'Bad Handle' }, 400],
    [{ handle: 'all' }, 400],
    [{ color: 'blue' }, 400],
    [{ color: '#12345' }, 400],
    [{ name: '   ' }, 400],
    [{ description: 'x'.repeat(2001) }, 400],
  ])('refuses %j with a readable message', async (change, status) => {
    const id = await newTeam('Checked');
    const answer = await as(owner).patch(`/teams/${id}`, change);
    expect(answer.status).toBe(status);
    expect(answer.json.error.message).not.toMatch(/must NOT|body\//);
  });

  it('moves a team under another, but never under itself or one of its sub-teams', async () => {
    const top = await newTeam('Engineering');
    const middle = await newTeam('Web', top);
    const leaf = await newTeam('Web tools', middle);
    const other = await newTeam('Sales');
    expect((await as(owner).patch(`/teams/${middle}`, { parent_team_id: other })).json.data.parent_team_id).toBe(other);
    for (const parent of [middle, leaf]) {
      const answer = await as(owner).patch(`/teams/${middle}`, { parent_team_id: parent });
      expect([answer.status, answer.json.error.code]).toEqual([409, 'TEAM_CYCLE']);
    }
    expect((await as(owner).patch(`/teams/${middle}`, { parent_team_id: null })).json.data.parent_team_id).toBeNull();
  });

  it('is for owners and admins of the workspace only', async () => {
    const id = await newTeam('Guarded');
    expect((await as(member).patch(`/teams/${id}`, { name: 'Mine now' })).status).toBe(403);
    expect((await as(outsider).patch(`/teams/${id}`, { name: 'Mine now' })).status).toBe(404);
    const foreign = (await as(outsider).post('/teams', { name: 'Foreign' })).json.data.team_id;
    expect((await as(owner).patch(`/teams/${id}`, { parent_team_id: foreign })).status).toBe(404);
    expect((await as(owner).get(`/teams/${id}`)).json.data.name).toBe('Guarded');
  });
});

describe('GET /teams', () => {
  it('counts each team\'s people with everyone in the teams below it, each person once', async () => {
    const top = await newTeam('Counted top');
    const middle = await newTeam('Counted middle', top);
    const leaf = await newTeam('Counted leaf', middle);
    await as(owner).post(`/teams/${top}/members`, { actor_id: owner.actor_id });
    await as(owner).post(`/teams/${middle}/members`, { actor_id: member.actor_id });
    await as(owner).post(`/teams/${leaf}/members`, { actor_id: member.actor_id });
    await as(owner).post(`/teams/${leaf}/members`, { actor_id: owner.actor_id });
    const listed = (await as(owner).get('/teams')).json.data as { team_id: string; member_count: number; subtree_member_count: number }[];
    const counts = (id: string) => listed.filter((team) => team.team_id === id).map((team) => [team.member_count, team.subtree_member_count])[0];
    expect([counts(top), counts(middle), counts(leaf)]).toEqual([[1, 2], [1, 2], [2, 2]]);
  });
});
