import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callerOf, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { startWithOwnerMemberOutsider } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let outsider: Tokens;

beforeAll(async () => {
  ({ t, owner, member, outsider } = await startWithOwnerMemberOutsider('skills'));
});
afterAll(() => t.close());

const as = (who: Tokens) => callerOf(t, who);

async function newTask(who: Tokens, title: string): Promise<string> {
  const created = await as(who).post('/tasks', { title });
  expect(created.status).toBe(201);
  return created.json.data.task_id as string;
}

describe('my skills', () => {
  it('adds by name into the workspace vocabulary (one skill whatever the case), edits only what is sent, and removes', async () => {
    const added = await as(member).post('/me/skills', { name: '  Terraform ', level: 'learning' });
    expect(added.status).toBe(201);
    expect(added.json.data).toEqual({ skill_id: expect.any(String), name: 'Terraform', category: null, level: 'learning', note: null });
    const skillId = added.json.data.skill_id as string;

    // The owner adding "terraform" gets the same skill.
    expect((await as(owner).post('/me/skills', { name: 'terraform' })).json.data.skill_id).toBe(skillId);

    const noted = await as(member).patch(`/me/skills/${skillId}`, { note: 'state files and modules' });
    expect(noted.json.data).toMatchObject({ level: 'learning', note: 'state files and modules' });
    const levelled = await as(member).patch(`/me/skills/${skillId}`, { level: 'proficient' });
    expect(levelled.json.data).toMatchObject({ level: 'proficient', note: 'state files and modules' });

    // Adding it again keeps the declared level.
    await as(member).post('/me/skills', { name: 'TERRAFORM' });
    expect((await as(member).get('/me/skills')).json.data).toEqual([
      { skill_id: skillId, name: 'Terraform', category: null, level: 'proficient', note: 'state files and modules' },
    ]);

    expect((await as(member).del(`/me/skills/${skillId}`)).status).toBe(204);
    expect((await as(member).get('/me/skills')).json.data).toEqual([]);
    // The owner's own entry is untouched.
    expect((await as(owner).get('/me/skills')).json.data.map((row: { name: string }) => row.name)).toEqual(['Terraform']);
  });

  it.each([
    ['a level outside the three', { name: 'Rust', level: 'expert' }],
    ['an empty name', { name: '   ' }],
    ['an unknown field', { name: 'Rust', owner: 'x' }],
  ])('refuses %s with a readable 400', async (_case, body) => {
    const answer = await as(member).post('/me/skills', body);
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toEqual(expect.any(String));
    expect(answer.json.error.message).not.toMatch(/must be equal to one of|#\//);
  });
});

describe('skills a task needs', () => {
  it('adds by name once, changes the relation and note, removes, and goes with the task', async () => {
    const taskId = await newTask(owner, 'Move billing to the new cluster');
    const first = await as(member).post(`/skills/for/task/${taskId}`, { name: 'payments-service' });
    expect(first.status).toBe(201);
    expect(first.json.data).toMatchObject({ name: 'payments-service', relation: null, note: null });
    const again = await as(member).post(`/skills/for/task/${taskId}`, { name: 'Payments-Service' });
    expect(again.json.data.skill_id).toBe(first.json.data.skill_id);
    expect((await as(owner).get(`/skills/for/task/${taskId}`)).json.data).toHaveLength(1);

    const skillId = first.json.data.skill_id as string;
    const changed = await as(owner).patch(`/skills/for/task/${taskId}/${skillId}`, { relation: 'required', note: 'refund flows' });
    expect(changed.json.data).toMatchObject({ relation: 'required', note: 'refund flows' });
    expect((await as(owner).patch(`/skills/for/task/${taskId}/${skillId}`, { relation: 'mandatory' })).status).toBe(400);

    expect((await as(owner).del(`/skills/for/task/${taskId}/${skillId}`)).status).toBe(204);
    expect((await as(owner).del(`/skills/for/task/${taskId}/${skillId}`)).status).toBe(404);

    await as(owner).post(`/skills/for/task/${taskId}`, { name: 'Kafka' });
    expect((await as(owner).del(`/tasks/${taskId}`)).status).toBe(204);
    const left = t.app.services.db.prepare('SELECT COUNT(*) FROM needed_skills WHERE entity_id = ?').pluck().get(taskId);
    expect(left).toBe(0);
  });

  it("keeps another workspace's tasks and unknown kinds out", async () => {
    const taskId = await newTask(owner, 'Private roadmap');
    expect((await as(outsider).get(`/skills/for/task/${taskId}`)).status).toBe(404);
    expect((await as(outsider).post(`/skills/for/task/${taskId}`, { name: 'Snooping' })).status).toBe(404);
    expect((await as(owner).get(`/skills/for/session/${taskId}`)).status).toBe(400);
  });
});

describe('the vocabulary', () => {
  it('counts people and needs, renames without clashing, and archives out of lists and suggestions', async () => {
    const created = await as(owner).post('/skills', { name: 'GraphQL', category: 'Technology' });
    expect(created.status).toBe(201);
    const skillId = created.json.data.skill_id as string;
    expect((await as(owner).post('/skills', { name: 'graphql' })).json.error.code).toBe('SKILL_EXISTS');
    await as(member).post('/me/skills', { name: 'GraphQL', level: 'working' });
    const taskId = await newTask(owner, 'Schema stitching');
    await as(owner).post(`/skills/for/task/${taskId}`, { name: 'graphql' });

    const listed = (await as(member).get('/skills')).json.data.find((row: { skill_id: string }) => row.skill_id === skillId);
    expect(listed).toMatchObject({ name: 'GraphQL', category: 'Technology', archived: false, people_count: 1, needed_count: 1 });

    await as(owner).post('/skills', { name: 'REST' });
    const clash = await as(owner).patch(`/skills/${skillId}`, { name: 'rest' });
    expect(clash.status).toBe(409);
    expect((await as(owner).patch(`/skills/${skillId}`, { name: 'GraphQL APIs' })).json.data.name).toBe('GraphQL APIs');

    expect((await as(owner).patch(`/skills/${skillId}`, { archived: true })).json.data.archived).toBe(true);
    expect((await as(owner).get('/skills')).json.data.some((row: { skill_id: string }) => row.skill_id === skillId)).toBe(false);
    expect((await as(owner).get('/skills?include_archived=true')).json.data.some((row: { skill_id: string }) => row.skill_id === skillId)).toBe(true);
    expect((await as(member).get('/skills/similar?q=graph')).json.data).toEqual([]);
    expect((await as(owner).patch(`/skills/${skillId}`, { archived: false })).json.data.archived).toBe(false);
    expect((await as(member).get('/skills/similar?q=graph')).json.data.map((row: { name: string }) => row.name)).toEqual(['GraphQL APIs']);
  });

  it("merges a duplicate into another: people and needs move, a member's own level on the target wins", async () => {
    const dupe = (await as(owner).post('/skills', { name: 'Kubernets' })).json.data.skill_id as string;
    const target = (await as(owner).post('/skills', { name: 'Kubernetes' })).json.data.skill_id as string;
    await as(member).post('/me/skills', { name: 'Kubernets', level: 'learning' });
    await as(owner).post('/me/skills', { name: 'Kubernets', level: 'working' });
    await as(owner).post('/me/skills', { name: 'Kubernetes', level: 'proficient' });
    const taskId = await newTask(owner, 'Cluster upgrade');
    await as(owner).post(`/skills/for/task/${taskId}`, { name: 'Kubernets' });

    const candidates = (await as(owner).get('/skills/merge-candidates')).json.data as { skills: { name: string }[]; reason: string }[];
    expect(candidates).toContainEqual({ skills: [expect.objectContaining({ name: 'Kubernetes' }), expect.objectContaining({ name: 'Kubernets' })], reason: 'one_letter_apart' });

    expect((await as(owner).post(`/skills/${dupe}/merge`, { into_skill_id: dupe })).status).toBe(400);
    expect((await as(owner).post(`/skills/${dupe}/merge`, { into_skill_id: target })).status).toBe(200);

    const mine = (who: Tokens) => as(who).get('/me/skills').then((answer) => answer.json.data.find((row: { skill_id: string }) => row.skill_id === target));
    expect(await mine(member)).toMatchObject({ name: 'Kubernetes', level: 'learning' });
    expect(await mine(owner)).toMatchObject({ level: 'proficient' });
    expect((await as(owner).get(`/skills/for/task/${taskId}`)).json.data.map((row: { skill_id: string }) => row.skill_id)).toEqual([target]);
    expect((await as(owner).get('/skills')).json.data.some((row: { skill_id: string }) => row.skill_id === dupe)).toBe(false);
  });

  it("cannot reach another workspace's skills", async () => {
    const theirs = (await as(owner).post('/skills', { name: 'Internal tooling' })).json.data.skill_id as string;
    const outsiderSkill = (await as(outsider).post('/skills', { name: 'Outside' })).json.data.skill_id as string;
    expect((await as(outsider).patch(`/skills/${theirs}`, { name: 'Mine now' })).status).toBe(404);
    expect((await as(outsider).post(`/skills/${outsiderSkill}/merge`, { into_skill_id: theirs })).status).toBe(404);
  });
});
