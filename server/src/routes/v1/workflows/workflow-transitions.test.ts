import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callerOf, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace, startWithOwnerMemberOutsider } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let lead: Tokens;
let member: Tokens;
let outsider: Tokens;

beforeAll(async () => {
  ({ t, owner, member: lead, outsider } = await startWithOwnerMemberOutsider('transitions'));
  member = await joinWorkspace(t, owner, 'transitions-plain@example.com');
});
afterAll(() => t.close());

const as = (who: Tokens) => callerOf(t, who);

/** A team on the simple workflow ("To do" → "Doing" → "Done"), led by `lead`, with one task in "To do". */
async function simpleTeam(name: string) {
  const teamId = (await as(owner).post('/teams', { name })).json.data.team_id as string;
  await as(owner).post(`/teams/${teamId}/members`, { actor_id: lead.actor_id, is_lead: true });
  const statuses = (await as(owner).post(`/teams/${teamId}/workflow-statuses/apply-template`, { template_id: 'simple', replace_existing: true })).json.data;
  const [todo, doing, done] = statuses.map((status: { status_id: string }) => status.status_id) as [string, string, string];
  const task = (await as(member).post('/tasks', { title: `${name} task`, team_id: teamId })).json.data.task_id as string;
  return { teamId, todo, doing, done, task, path: `/teams/${teamId}/workflow-transitions` };
}

describe('GET and PUT /teams/:id/workflow-transitions', () => {
  it('stores the allowed moves in the list\'s order and answers them to every member', async () => {
    const team = await simpleTeam('Stored');
    const saved = await as(lead).put(team.path, { transitions: [{ from_status_id: team.doing, to_status_id: team.done }, { from_status_id: team.todo, to_status_id: team.doing }] });
    expect(saved.status).toBe(200);
    const expected = [{ from_status_id: team.todo, to_status_id: team.doing }, { from_status_id: team.doing, to_status_id: team.done }];
    expect(saved.json.data).toEqual(expected);
    expect((await as(member).get(team.path)).json.data).toEqual(expected);
  });

  it('is changed by owners, admins and the team\'s leads only, and hidden from other workspaces', async () => {
    const team = await simpleTeam('Guarded');
    const change = { transitions: [{ from_status_id: team.todo, to_status_id: team.doing }] };
    expect((await as(member).put(team.path, change)).status).toBe(403);
    expect((await as(outsider).put(team.path, change)).status).toBe(404);
    expect((await as(outsider).get(team.path)).status).toBe(404);
    expect((await as(owner).put(team.path, change)).status).toBe(200);
  });

  it('refuses a status of another team, a move to the same status and a malformed body, readably', async () => {
    const team = await simpleTeam('Checked');
    const other = await simpleTeam('Elsewhere');
    for (const transitions of [[{ from_status_id: team.todo, to_status_id: other.done }], [{ from_status_id: team.todo, to_status_id: team.todo }], [{ from_status_id: team.todo }]]) {
      const answer = await as(owner).put(team.path, { transitions });
      expect(answer.status).toBe(400);
      expect(answer.json.error.message).not.toMatch(/must NOT|body\//);
    }
    expect((await as(owner).get(team.path)).json.data).toEqual([]);
  });
});

describe('moving a team\'s task between statuses', () => {
  it('allows every move while the team has set none', async () => {
    const team = await simpleTeam('Free');
    const moved = await as(member).patch(`/tasks/${team.task}`, { workflow_status_id: team.done });
    expect(moved.json.data).toMatchObject({ workflow_status_id: team.done, status: 'done' });
    expect((await as(member).patch(`/tasks/${team.task}`, { workflow_status_id: team.todo })).status).toBe(200);
  });

  it('allows a listed move and refuses another with a 409 that names it and what may follow', async () => {
    const team = await simpleTeam('Enforced');
    await as(owner).put(team.path, { transitions: [{ from_status_id: team.todo, to_status_id: team.doing }, { from_status_id: team.doing, to_status_id: team.done }] });
    const skipped = await as(member).patch(`/tasks/${team.task}`, { workflow_status_id: team.done });
    expect([skipped.status, skipped.json.error]).toEqual([409, {
      code: 'TRANSITION_NOT_ALLOWED', message: 'A task in “To do” cannot move to “Done”. From “To do” it can move to “Doing”.',
    }]);
    expect((await as(member).get(`/tasks/${team.task}`)).json.data).toMatchObject({ workflow_status_id: team.todo, status: 'pending' });
    expect((await as(member).patch(`/tasks/${team.task}`, { workflow_status_id: team.doing })).json.data).toMatchObject({ workflow_status_id: team.doing, status: 'in_progress' });
    const back = await as(member).patch(`/tasks/${team.task}`, { workflow_status_id: null });
    expect([back.status, back.json.error.message]).toEqual([409, 'A task in “Doing” must stay in one of the team\'s statuses. From “Doing” it can move to “Done”.']);
  });

  it('moves a task whose own status alone changes to the allowed status standing for it, or refuses it', async () => {
    const team = await simpleTeam('Plain');
    await as(owner).put(team.path, { transitions: [{ from_status_id: team.todo, to_status_id: team.doing }] });
    const done = await as(member).patch(`/tasks/${team.task}`, { status: 'done' });
    expect([done.status, done.json.error?.message]).toEqual([409, 'A task in “To do” cannot become Done. From “To do” it can move to “Doing”.']);
    expect((await as(member).patch(`/tasks/${team.task}`, { status: 'in_progress' })).json.data).toMatchObject({ workflow_status_id: team.doing, status: 'in_progress' });
    const stuck = await as(member).patch(`/tasks/${team.task}`, { status: 'done' });
    expect(stuck.json.error.message).toBe('A task in “Doing” cannot become Done. From “Doing” no move is allowed.');
  });

  it('frees every move again once the rules are cleared', async () => {
    const team = await simpleTeam('Freed');
    await as(owner).put(team.path, { transitions: [{ from_status_id: team.todo, to_status_id: team.doing }] });
    expect((await as(member).patch(`/tasks/${team.task}`, { workflow_status_id: team.done })).status).toBe(409);
    await as(lead).put(team.path, { transitions: [] });
    expect((await as(member).patch(`/tasks/${team.task}`, { workflow_status_id: team.done })).status).toBe(200);
  });

  it('drops the moves of a deleted status, and all of them when a template replaces the statuses', async () => {
    const team = await simpleTeam('Reshaped');
    await as(owner).put(team.path, { transitions: [{ from_status_id: team.todo, to_status_id: team.doing }, { from_status_id: team.doing, to_status_id: team.done }] });
    await as(owner).del(`/teams/${team.teamId}/workflow-statuses/${team.done}`);
    expect((await as(member).get(team.path)).json.data).toEqual([{ from_status_id: team.todo, to_status_id: team.doing }]);
    await as(owner).post(`/teams/${team.teamId}/workflow-statuses/apply-template`, { template_id: 'simple', replace_existing: true });
    expect((await as(member).get(team.path)).json.data).toEqual([]);
  });
});
