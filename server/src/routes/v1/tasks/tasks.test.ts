import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`tasks-${(counter += 1)}@example.com`);
const call = (tokens: Tokens, method: 'GET' | 'POST' | 'PATCH' | 'DELETE', url: string, body?: unknown) =>
  t.call(method, `/v1${url}`, { token: tokens.access_token, body });
const createTask = async (tokens: Tokens, body: Record<string, unknown>) => (await call(tokens, 'POST', '/tasks', body)).json.data;

describe('GET /tasks', () => {
  it('filters by status, project (or none), goal and assignee, and sorts by title or creation', async () => {
    const me = await newUser();
    const project = (await call(me, 'POST', '/projects', { name: 'Site' })).json.data;
    const goal = (await call(me, 'POST', '/goals', { title: 'Launch' })).json.data;
    const a = await createTask(me, { title: 'beta', project_id: project.project_id });
    t.clock.advance(1000);
    const b = await createTask(me, { title: 'Alpha', goal_id: goal.goal_id, assignee_id: null });
    t.clock.advance(1000);
    const c = await createTask(me, { title: 'gamma' });
    await call(me, 'PATCH', `/tasks/${c.task_id}`, { status: 'cancelled' });

    const titles = async (query: string) => (await call(me, 'GET', `/tasks${query}`)).json.data.map((task: { title: string }) => task.title);
    expect(await titles('')).toEqual(['gamma', 'Alpha', 'beta']);
    expect(await titles('?status=active')).toEqual(['Alpha', 'beta']);
    expect(await titles('?status=cancelled')).toEqual(['gamma']);
    expect(await titles(`?project_id=${project.project_id}`)).toEqual(['beta']);
    expect(await titles('?project_id=__none__&status=active')).toEqual(['Alpha']);
    expect(await titles(`?goal_id=${goal.goal_id}`)).toEqual(['Alpha']);
    expect(await titles('?assignee_id=__none__')).toEqual(['Alpha']);
    expect(await titles(`?assignee_id=${me.actor_id}&sort=title`)).toEqual(['beta', 'gamma']);
    expect(await titles('?sort=title&limit=2')).toEqual(['Alpha', 'beta']);
    expect(a.human_id).toBe('T-1');
    expect(b.human_id).toBe('T-2');
  });

  it('sums the minutes of the sessions on each task', async () => {
    const me = await newUser();
    const task = await createTask(me, { title: 'Logged' });
    const session = (await call(me, 'POST', '/sessions', { intent_text: 'On it', task_id: task.task_id })).json.data;
    t.clock.advance(10 * 60_000);
    expect((await call(me, 'POST', `/sessions/${session.session_id}/close`, {})).status).toBe(200);
    const listed = (await call(me, 'GET', '/tasks')).json.data.find((row: { task_id: string }) => row.task_id === task.task_id);
    expect(listed.time_logged_min).toBe(10);
    expect((await call(me, 'GET', `/tasks/${task.task_id}`)).json.data.time_logged_min).toBe(10);
  });

  it('sorts by project name (none as empty) either way, keeps equal names newest first, and pages without overlap', async () => {
    const me = await newUser();
    const zeta = (await call(me, 'POST', '/projects', { name: 'zeta' })).json.data;
    const apex = (await call(me, 'POST', '/projects', { name: 'Apex' })).json.data;
    for (const [title, project] of [['one', zeta], ['two', null], ['three', apex], ['four', zeta], ['five', apex]] as const) {
      await createTask(me, { title, project_id: project?.project_id });
      t.clock.advance(1000);
    }
    const titles = async (query: string) => (await call(me, 'GET', `/tasks${query}`)).json.data.map((task: { title: string }) => task.title);
    expect(await titles('?sort=project')).toEqual(['two', 'five', 'three', 'four', 'one']);
    expect(await titles('?sort=project&dir=desc')).toEqual(['four', 'one', 'five', 'three', 'two']);
    expect(await titles('?sort=created_at&dir=asc')).toEqual(['one', 'two', 'three', 'four', 'five']);
    expect(await titles('?sort=title&dir=desc')).toEqual(['two', 'three', 'one', 'four', 'five']);
    const pages = [...(await titles('?sort=project&limit=2')), ...(await titles('?sort=project&limit=2&offset=2')), ...(await titles('?sort=project&limit=2&offset=4'))];
    expect(pages).toEqual(await titles('?sort=project'));
  });

  it('lists each task exactly as its own record reads', async () => {
    const me = await newUser();
    const parent = await createTask(me, { title: 'Parent "quoted" \\ ünïcode', estimated_duration_min: 45 });
    await createTask(me, { title: 'Child', parent_task_id: parent.task_id });
    await call(me, 'PATCH', `/tasks/${parent.task_id}`, { description: 'Line\nbreak', due_date: '2026-05-01T21:59:59.000Z', status: 'done' });
    const listed = (await call(me, 'GET', '/tasks')).json.data.find((row: { task_id: string }) => row.task_id === parent.task_id);
    expect(listed.subtasks).toHaveLength(1);
    expect(listed).toEqual((await call(me, 'GET', `/tasks/${parent.task_id}`)).json.data);
  });

  it('refuses an unknown sort or direction with a readable message', async () => {
    const me = await newUser();
    for (const query of ['sort=assignee', 'dir=up']) {
      const answer = await call(me, 'GET', `/tasks?${query}`);
      expect(answer.status, query).toBe(400);
      expect(answer.json.error.message).not.toMatch(/must be equal to one of|#\//);
    }
  });

  it('refuses an unknown status with a readable message', async () => {
    const answer = await call(await newUser(), 'GET', '/tasks?status=later');
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toContain('Unknown task status "later"');
  });
});

describe('GET /tasks/counts', () => {
  it('counts the matching tasks, the whole workspace, and the matches per project or assignee', async () => {
    const me = await newUser();
    const site = (await call(me, 'POST', '/projects', { name: 'Site' })).json.data;
    await createTask(me, { title: 'a', project_id: site.project_id });
    await createTask(me, { title: 'b', project_id: site.project_id, assignee_id: null });
    const done = await createTask(me, { title: 'c' });
    await call(me, 'PATCH', `/tasks/${done.task_id}`, { status: 'done' });

    const counts = async (query: string) => (await call(me, 'GET', `/tasks/counts${query}`)).json.data;
    expect(await counts('?status=active')).toEqual({ total: 2, workspace_total: 3, groups: [] });
    expect(await counts('?status=done&project_id=__none__')).toEqual({ total: 1, workspace_total: 3, groups: [] });
    const byProject = await counts('?status=all&group_by=project');
    expect(byProject.total).toBe(3);
    expect(byProject.groups).toEqual(expect.arrayContaining([{ key: site.project_id, count: 2 }, { key: null, count: 1 }]));
    expect((await counts('?group_by=assignee')).groups).toEqual(expect.arrayContaining([{ key: me.actor_id, count: 2 }, { key: null, count: 1 }]));
    expect(await counts(`?assignee_id=${me.actor_id}&status=pending`)).toMatchObject({ total: 1 });
  });

  it('refuses an unknown grouping or status with a readable message', async () => {
    const me = await newUser();
    for (const query of ['group_by=team', 'status=later']) {
      const answer = await call(me, 'GET', `/tasks/counts?${query}`);
      expect(answer.status, query).toBe(400);
      expect(answer.json.error.message).not.toMatch(/must be equal to one of|#\//);
    }
  });

  it("never counts another workspace's tasks", async () => {
    const owner = await newUser();
    const stranger = await newUser();
    const project = (await call(owner, 'POST', '/projects', { name: 'Private' })).json.data;
    await createTask(owner, { title: 'Private', project_id: project.project_id });
    expect((await call(stranger, 'GET', `/tasks/counts?project_id=${project.project_id}&group_by=project`)).json.data).toEqual({ total: 0, workspace_total: 0, groups: [] });
    expect((await call(stranger, 'GET', `/tasks?project_id=${project.project_id}&sort=project`)).json.data).toEqual([]);
  });
});

describe('PATCH /tasks/:id', () => {
  it('saves one field, stamps completion, and logs the change in the activity', async () => {
    const me = await newUser();
    const task = await createTask(me, { title: 'Write' });
    const done = (await call(me, 'PATCH', `/tasks/${task.task_id}`, { status: 'done' })).json.data;
    expect(done.completed_at).not.toBeNull();
    const reopened = (await call(me, 'PATCH', `/tasks/${task.task_id}`, { status: 'pending', title: '  Rewrite ' })).json.data;
    expect(reopened).toMatchObject({ completed_at: null, title: 'Rewrite' });
    const activity = (await call(me, 'GET', `/audit-log?entity_type=task&entity_id=${task.task_id}&limit=20`)).json.data;
    expect(activity.map((entry: { action: string }) => entry.action)).toEqual(['updated', 'status_changed', 'status_changed', 'created']);
    expect(activity[0].changes).toEqual({ title: { old: 'Write', new: 'Rewrite' } });
    expect(activity[1].metadata.status).toBe('pending');
  });

  it("clears the work type when the team changes, and refuses a work type of another team", async () => {
    const me = await newUser();
    const teamA = (await call(me, 'POST', '/teams', { name: 'Ops' })).json.data;
    const teamB = (await call(me, 'POST', '/teams', { name: 'Web' })).json.data;
    const typeA = (await call(me, 'POST', `/teams/${teamA.team_id}/work-types`, { name: 'Incident', is_default: true })).json.data;
    const task = await createTask(me, { title: 'Pager', team_id: teamA.team_id, work_type_id: typeA.work_type_id });
    expect(task.work_type_id).toBe(typeA.work_type_id);
    const wrong = await call(me, 'PATCH', `/tasks/${task.task_id}`, { team_id: teamB.team_id, work_type_id: typeA.work_type_id });
    expect(wrong.status).toBe(400);
    const moved = (await call(me, 'PATCH', `/tasks/${task.task_id}`, { team_id: teamB.team_id })).json.data;
    expect(moved).toMatchObject({ team_id: teamB.team_id, work_type_id: null });
  });

  it('keeps subtasks acyclic and lists them on the parent', async () => {
    const me = await newUser();
    const parent = await createTask(me, { title: 'Parent' });
    const child = await createTask(me, { title: 'Child', parent_task_id: parent.task_id });
    expect((await call(me, 'GET', `/tasks/${parent.task_id}`)).json.data.subtasks).toEqual([
      { task_id: child.task_id, human_id: child.human_id, title: 'Child', status: 'pending' },
    ]);
    expect((await call(me, 'PATCH', `/tasks/${parent.task_id}`, { parent_task_id: child.task_id })).status).toBe(400);
  });

  it('gives each listed task its subtasks, even when they fall on another page of the list', async () => {
    const me = await newUser();
    const parent = await createTask(me, { title: 'A parent' });
    const second = await createTask(me, { title: 'B child', parent_task_id: parent.task_id });
    const first = await createTask(me, { title: 'C child', parent_task_id: parent.task_id });
    await createTask(me, { title: 'D alone' });
    const page = (await call(me, 'GET', '/tasks?sort=title&limit=1')).json.data;
    expect(page.map((task: { title: string }) => task.title)).toEqual(['A parent']);
    expect(page[0].subtasks.map((task: { task_id: string }) => task.task_id)).toEqual([second.task_id, first.task_id]);
    const all = (await call(me, 'GET', '/tasks?sort=title')).json.data;
    expect(all.map((task: { subtasks: unknown[] }) => task.subtasks.length)).toEqual([2, 0, 0, 0]);
  });
});

describe('DELETE /tasks/:id', () => {
  it('deletes the task and leaves its sessions without the reference', async () => {
    const me = await newUser();
    const task = await createTask(me, { title: 'Gone' });
    const session = (await call(me, 'POST', '/sessions', { intent_text: 'Work', task_id: task.task_id })).json.data;
    expect((await call(me, 'DELETE', `/tasks/${task.task_id}`)).status).toBe(204);
    expect((await call(me, 'GET', `/tasks/${task.task_id}`)).status).toBe(404);
    expect((await call(me, 'GET', `/sessions/${session.session_id}`)).json.data.task_id).toBeNull();
  });
});

describe('task relationships', () => {
  it.each([
    ['blocks back', 'blocks', 'blocks', true],
    ['depends_on back', 'depends_on', 'depends_on', true],
    ['depends_on closing a blocks chain', 'blocks', 'depends_on', false],
    ['related_to never cycles', 'blocks', 'related_to', false],
  ])('%s', async (_name, firstKind, secondKind, reversedCycles) => {
    const me = await newUser();
    const [a, b, c] = [await createTask(me, { title: 'A' }), await createTask(me, { title: 'B' }), await createTask(me, { title: 'C' })];
    expect((await call(me, 'POST', `/tasks/${a.task_id}/relationships`, { target_task_id: b.task_id, relationship_type: firstKind })).status).toBe(201);
    expect((await call(me, 'POST', `/tasks/${b.task_id}/relationships`, { target_task_id: c.task_id, relationship_type: firstKind })).status).toBe(201);
    // C → A in the same direction closes the loop A → B → C → A.
    const back = await call(me, 'POST', `/tasks/${c.task_id}/relationships`, { target_task_id: a.task_id, relationship_type: secondKind });
    if (reversedCycles) {
      expect(back.status).toBe(409);
      expect(back.json.error).toEqual({ code: 'TASK_RELATIONSHIP_CYCLE', message: 'That dependency would create a cycle' });
    } else {
      expect(back.status).toBe(201);
    }
  });

  it('refuses the opposite kind that orders the same pair the other way', async () => {
    const me = await newUser();
    const [a, b] = [await createTask(me, { title: 'A' }), await createTask(me, { title: 'B' })];
    await call(me, 'POST', `/tasks/${a.task_id}/relationships`, { target_task_id: b.task_id, relationship_type: 'blocks' });
    // "A depends on B" puts B first, against "A blocks B".
    const answer = await call(me, 'POST', `/tasks/${a.task_id}/relationships`, { target_task_id: b.task_id, relationship_type: 'depends_on' });
    expect(answer.json.error.code).toBe('TASK_RELATIONSHIP_CYCLE');
  });

  it('refuses self links and duplicates, and answers both sides with their peers', async () => {
    const me = await newUser();
    const [a, b] = [await createTask(me, { title: 'A' }), await createTask(me, { title: 'B' })];
    const self = await call(me, 'POST', `/tasks/${a.task_id}/relationships`, { target_task_id: a.task_id, relationship_type: 'related_to' });
    expect(self.json.error.code).toBe('TASK_RELATIONSHIP_SELF');
    const created = await call(me, 'POST', `/tasks/${a.task_id}/relationships`, { target_task_id: b.task_id, relationship_type: 'duplicates', note: ' same ' });
    expect(created.json.data).toMatchObject({ direction: 'outgoing', note: 'same', peer: { task_id: b.task_id, human_id: b.human_id, title: 'B' } });
    expect((await call(me, 'POST', `/tasks/${a.task_id}/relationships`, { target_task_id: b.task_id, relationship_type: 'duplicates' })).status).toBe(409);
    const incoming = (await call(me, 'GET', `/tasks/${b.task_id}/relationships`)).json.data;
    expect(incoming).toEqual([expect.objectContaining({ direction: 'incoming', relationship_type: 'duplicates', peer: expect.objectContaining({ task_id: a.task_id }) })]);
    const id = created.json.data.task_relationship_id;
    expect((await call(me, 'PATCH', `/relationships/tasks/${id}`, { note: '' })).json.data.note).toBeNull();
    expect((await call(me, 'GET', '/relationships/tasks')).json.data).toHaveLength(1);
    expect((await call(me, 'DELETE', `/relationships/tasks/${id}`)).status).toBe(204);
  });
});

describe('another workspace', () => {
  it("never reads, changes or links a task, team or relationship of another workspace", async () => {
    const owner = await newUser();
    const stranger = await newUser();
    const task = await createTask(owner, { title: 'Private' });
    const other = await createTask(stranger, { title: 'Mine' });
    const team = (await call(owner, 'POST', '/teams', { name: 'Core' })).json.data;
    const [peer] = [await createTask(owner, { title: 'Peer' })];
    const relationship = (await call(owner, 'POST', `/tasks/${task.task_id}/relationships`, { target_task_id: peer.task_id, relationship_type: 'related_to' })).json.data;
    const attempts: [string, string, unknown?][] = [
      ['GET', `/tasks/${task.task_id}`],
      ['PATCH', `/tasks/${task.task_id}`, { title: 'Mine now' }],
      ['DELETE', `/tasks/${task.task_id}`],
      ['GET', `/tasks/${task.task_id}/relationships`],
      ['POST', `/tasks/${other.task_id}/relationships`, { target_task_id: task.task_id, relationship_type: 'blocks' }],
      ['PATCH', `/relationships/tasks/${relationship.task_relationship_id}`, { note: 'x' }],
      ['DELETE', `/relationships/tasks/${relationship.task_relationship_id}`],
      ['GET', `/audit-log?entity_type=task&entity_id=${task.task_id}`],
      ['GET', `/teams/${team.team_id}/work-types`],
      ['POST', `/teams/${team.team_id}/work-types`, { name: 'x' }],
      ['POST', '/tasks', { title: 'x', team_id: team.team_id }],
      ['PATCH', `/tasks/${other.task_id}`, { parent_task_id: task.task_id }],
    ];
    for (const [method, url, body] of attempts) {
      const answer = await call(stranger, method as 'GET', url, body);
      expect([method, url, answer.status]).toEqual([method, url, 404]);
    }
    expect((await call(stranger, 'GET', '/tasks')).json.data.map((row: { title: string }) => row.title)).toEqual(['Mine']);
    expect((await call(stranger, 'GET', '/relationships/tasks')).json.data).toEqual([]);
    expect((await call(stranger, 'GET', '/teams')).json.data).toEqual([]);
    expect((await call(owner, 'GET', `/tasks/${task.task_id}`)).json.data.title).toBe('Private');
  });
});
