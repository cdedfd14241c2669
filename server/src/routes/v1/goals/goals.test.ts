import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`goals-${(counter += 1)}@example.com`);
const call = (tokens: Tokens, method: 'GET' | 'POST' | 'PATCH' | 'DELETE', url: string, body?: unknown) =>
  t.call(method, `/v1${url}`, { token: tokens.access_token, body });
const newGoal = async (tokens: Tokens, title: string, parent?: string) => {
  t.clock.advance(1000);
  return (await call(tokens, 'POST', '/goals', { title, ...(parent ? { parent_goal_id: parent } : {}) })).json.data;
};

interface Node { title: string; children: Node[] }
const shape = (nodes: Node[]): unknown => nodes.map((node) => (node.children.length ? [node.title, shape(node.children)] : node.title));

describe('GET /goals?tree=true', () => {
  it('nests goals; a matching goal under a non-matching parent is shown at the top level', async () => {
    const me = await newUser();
    const root = await newGoal(me, 'Root');
    const child = await newGoal(me, 'Child', root.goal_id);
    await newGoal(me, 'Grandchild', child.goal_id);
    await newGoal(me, 'Other');
    const tree = async (query: string) => shape((await call(me, 'GET', `/goals${query}`)).json.data);
    expect(await tree('?tree=true')).toEqual([['Root', [['Child', ['Grandchild']]]], 'Other']);
    await call(me, 'PATCH', `/goals/${root.goal_id}`, { status: 'completed' });
    expect(await tree('?status=active&tree=true')).toEqual([['Child', ['Grandchild']], 'Other']);
    expect(await tree('?status=completed&tree=true')).toEqual(['Root']);
    const flat = (await call(me, 'GET', '/goals?status=active')).json.data;
    expect(flat.map((goal: { title: string; depth: number }) => [goal.title, goal.depth])).toEqual([['Child', 1], ['Grandchild', 2], ['Other', 0]]);
  });
});

describe('GET /goals?team_id=', () => {
  it("lists a team's assigned goals, with the status filter, and nothing for another workspace's team", async () => {
    const owner = await newUser();
    const stranger = await newUser();
    const team = (await call(owner, 'POST', '/teams', { name: 'Platform' })).json.data;
    const [assigned, done] = [await newGoal(owner, 'Faster builds'), await newGoal(owner, 'Old cleanup')];
    await newGoal(owner, 'Not theirs');
    for (const goal of [assigned, done]) await call(owner, 'POST', `/goals/${goal.goal_id}/team-assignments`, { team_id: team.team_id });
    await call(owner, 'PATCH', `/goals/${done.goal_id}`, { status: 'completed' });
    const titles = async (who: Tokens, url: string) => (await call(who, 'GET', url)).json.data.map((goal: { title: string }) => goal.title);
    expect(await titles(owner, `/goals?team_id=${team.team_id}`)).toEqual(['Faster builds', 'Old cleanup']);
    expect(await titles(owner, `/goals?team_id=${team.team_id}&status=active`)).toEqual(['Faster builds']);
    expect(await titles(stranger, `/goals?team_id=${team.team_id}`)).toEqual([]);
  });
});

describe('PATCH /goals/:id', () => {
  it('refuses a parent below the goal itself or at the deepest level', async () => {
    const me = await newUser();
    const chain = [await newGoal(me, 'L0')];
    for (let level = 1; level <= 4; level += 1) chain.push(await newGoal(me, `L${level}`, chain[level - 1].goal_id));
    const loose = await newGoal(me, 'Loose');
    expect((await call(me, 'PATCH', `/goals/${chain[0].goal_id}`, { parent_goal_id: chain[2].goal_id })).status).toBe(400);
    expect((await call(me, 'PATCH', `/goals/${loose.goal_id}`, { parent_goal_id: chain[4].goal_id })).status).toBe(400);
    expect((await call(me, 'PATCH', `/goals/${loose.goal_id}`, { parent_goal_id: chain[3].goal_id })).json.data.depth).toBe(4);
  });

  it('computes OKR progress from key results and metric progress from its values', async () => {
    const me = await newUser();
    const goal = await newGoal(me, 'Grow');
    await call(me, 'PATCH', `/goals/${goal.goal_id}`, { mode: 'okr' });
    const kr1 = (await call(me, 'POST', `/goals/${goal.goal_id}/key-results`, { title: 'Signups', measurement_type: 'numeric', target_value: 10, start_value: 0, current_value: 0 })).json.data;
    await call(me, 'POST', `/goals/${goal.goal_id}/key-results`, { title: 'Docs', measurement_type: 'boolean', boolean_done: true });
    await call(me, 'PATCH', `/key-results/${kr1.key_result_id}`, { current_value: 4 });
    const okr = (await call(me, 'GET', `/goals/${goal.goal_id}`)).json.data;
    expect(okr).toMatchObject({ progress_pct: 70, okr_progress_computed: true });
    const metric = (await call(me, 'PATCH', `/goals/${goal.goal_id}`, { mode: 'simple', achievement_type: 'metric', metric_start: 10, metric_target: 20, metric_current: 15 })).json.data;
    expect(metric).toMatchObject({ progress_pct: 50, okr_progress_computed: false });
  });

  it('reorders key results only with the full list', async () => {
    const me = await newUser();
    const goal = await newGoal(me, 'Order');
    const ids: string[] = [];
    for (const title of ['One', 'Two']) ids.push((await call(me, 'POST', `/goals/${goal.goal_id}/key-results`, { title, measurement_type: 'count', target_value: 3 })).json.data.key_result_id);
    expect((await call(me, 'POST', `/goals/${goal.goal_id}/key-results/reorder`, { key_result_ids: [ids[1]] })).status).toBe(400);
    const reordered = (await call(me, 'POST', `/goals/${goal.goal_id}/key-results/reorder`, { key_result_ids: [ids[1], ids[0]] })).json.data;
    expect(reordered.map((kr: { title: string }) => kr.title)).toEqual(['Two', 'One']);
  });
});

describe('POST /goals/merge', () => {
  it('counts in a dry run without changing anything, then moves everything and archives the sources', async () => {
    const me = await newUser();
    const keep = await newGoal(me, 'Keep');
    const drop = await newGoal(me, 'Drop');
    await newGoal(me, 'Under drop', drop.goal_id);
    await call(me, 'POST', '/tasks', { title: 'T1', goal_id: drop.goal_id });
    await call(me, 'POST', '/tasks', { title: 'T2', goal_id: drop.goal_id });
    await call(me, 'POST', `/goals/${drop.goal_id}/key-results`, { title: 'KR', measurement_type: 'count', target_value: 1 });
    const project = (await call(me, 'POST', '/projects', { name: 'P' })).json.data;
    await call(me, 'POST', `/goals/${drop.goal_id}/projects`, { project_id: project.project_id });
    await call(me, 'POST', '/plate', { entity_type: 'goal', entity_id: drop.goal_id, title: 'Drop' });

    const expected = { sub_goals: 1, sessions: 0, tasks: 2, plate_items: 1, key_results: 1, project_links: 1, new_assignees: 0, team_assignments: 0, session_templates: 0 };
    const dry = await call(me, 'POST', '/goals/merge', { target_goal_id: keep.goal_id, source_goal_ids: [drop.goal_id], dry_run: true });
    expect(dry.json.data.moved).toEqual(expected);
    expect((await call(me, 'GET', `/goals/${drop.goal_id}`)).status).toBe(200);
    expect((await call(me, 'GET', `/tasks?goal_id=${drop.goal_id}`)).json.data).toHaveLength(2);

    const merged = await call(me, 'POST', '/goals/merge', { target_goal_id: keep.goal_id, source_goal_ids: [drop.goal_id] });
    expect(merged.json.data.moved).toEqual(expected);
    expect((await call(me, 'GET', `/goals/${drop.goal_id}`)).status).toBe(404);
    expect((await call(me, 'GET', `/tasks?goal_id=${keep.goal_id}`)).json.data).toHaveLength(2);
    const kept = (await call(me, 'GET', `/goals/${keep.goal_id}`)).json.data;
    expect(kept.children.map((goal: { title: string }) => goal.title)).toEqual(['Under drop']);
    expect((await call(me, 'GET', `/goals/${keep.goal_id}/key-results`)).json.data).toHaveLength(1);
    expect((await call(me, 'GET', `/goals/${keep.goal_id}/projects`)).json.data).toHaveLength(1);
  });

  it('refuses goals under different parents and a target among the sources', async () => {
    const me = await newUser();
    const root = await newGoal(me, 'Root');
    const child = await newGoal(me, 'Child', root.goal_id);
    const other = await newGoal(me, 'Other');
    expect((await call(me, 'POST', '/goals/merge', { target_goal_id: other.goal_id, source_goal_ids: [child.goal_id] })).status).toBe(400);
    expect((await call(me, 'POST', '/goals/merge', { target_goal_id: other.goal_id, source_goal_ids: [other.goal_id] })).status).toBe(400);
  });
});

describe('DELETE /goals/:id', () => {
  it('detaches tasks and lifts sub-goals to the top level', async () => {
    const me = await newUser();
    const goal = await newGoal(me, 'Doomed');
    const sub = await newGoal(me, 'Survivor', goal.goal_id);
    const task = (await call(me, 'POST', '/tasks', { title: 'Stays', goal_id: goal.goal_id })).json.data;
    expect((await call(me, 'DELETE', `/goals/${goal.goal_id}`)).status).toBe(204);
    expect((await call(me, 'GET', `/tasks/${task.task_id}`)).json.data.goal_id).toBeNull();
    expect((await call(me, 'GET', `/goals/${sub.goal_id}`)).json.data.parent_goal_id).toBeNull();
  });
});

describe('GET /goals/:id/health', () => {
  it('summarises tasks and reads overdue past the hard deadline', async () => {
    const me = await newUser();
    const goal = await newGoal(me, 'Ship');
    const done = (await call(me, 'POST', '/tasks', { title: 'A', goal_id: goal.goal_id, estimated_duration_min: 30 })).json.data;
    await call(me, 'POST', '/tasks', { title: 'B', goal_id: goal.goal_id });
    await call(me, 'PATCH', `/tasks/${done.task_id}`, { status: 'done' });
    await call(me, 'PATCH', `/goals/${goal.goal_id}`, { due_date: '2026-02-27T23:59:59.000Z' });
    const health = (await call(me, 'GET', `/goals/${goal.goal_id}/health`)).json.data;
    expect(health).toMatchObject({
      health_status: 'overdue', task_progress_pct: 50, time_estimated_min: 30, days_remaining: -3,
      tasks_summary: { total: 2, done: 1, in_progress: 0, pending: 1 },
    });
    expect(health.risk_factors).toContain('The hard deadline has passed');
  });
});

describe('another workspace', () => {
  it("never reads or changes another workspace's goals, key results or links", async () => {
    const owner = await newUser();
    const stranger = await newUser();
    const goal = await newGoal(owner, 'Private');
    const sibling = await newGoal(owner, 'Sibling');
    const mine = await newGoal(stranger, 'Mine');
    const kr = (await call(owner, 'POST', `/goals/${goal.goal_id}/key-results`, { title: 'KR', measurement_type: 'count', target_value: 2 })).json.data;
    const project = (await call(owner, 'POST', '/projects', { name: 'Theirs' })).json.data;
    const team = (await call(owner, 'POST', '/teams', { name: 'Theirs' })).json.data;
    const attempts: [string, string, unknown?][] = [
      ['GET', `/goals/${goal.goal_id}`],
      ['PATCH', `/goals/${goal.goal_id}`, { title: 'x' }],
      ['DELETE', `/goals/${goal.goal_id}`],
      ['GET', `/goals/${goal.goal_id}/health`],
      ['GET', `/goals/${goal.goal_id}/key-results`],
      ['POST', `/goals/${goal.goal_id}/key-results`, { title: 'x', measurement_type: 'boolean' }],
      ['PATCH', `/key-results/${kr.key_result_id}`, { title: 'x' }],
      ['DELETE', `/key-results/${kr.key_result_id}`],
      ['POST', `/goals/${goal.goal_id}/key-results/reorder`, { key_result_ids: [kr.key_result_id] }],
      ['GET', `/goals/${goal.goal_id}/projects`],
      ['POST', `/goals/${mine.goal_id}/projects`, { project_id: project.project_id }],
      ['DELETE', `/goals/${goal.goal_id}/projects/${project.project_id}`],
      ['POST', `/goals/${mine.goal_id}/team-assignments`, { team_id: team.team_id }],
      ['DELETE', `/goals/${goal.goal_id}/team-assignments/${team.team_id}`],
      ['POST', '/goals/merge', { target_goal_id: goal.goal_id, source_goal_ids: [sibling.goal_id], dry_run: true }],
      ['POST', '/goals', { title: 'x', parent_goal_id: goal.goal_id }],
      ['GET', `/projects/${project.project_id}`],
      ['PATCH', `/projects/${project.project_id}`, { name: 'x' }],
      ['GET', `/projects/${project.project_id}/health`],
    ];
    for (const [method, url, body] of attempts) {
      const answer = await call(stranger, method as 'GET', url, body);
      expect([method, url, answer.status]).toEqual([method, url, 404]);
    }
    expect((await call(owner, 'GET', `/goals/${goal.goal_id}/key-results`)).json.data).toHaveLength(1);
  });
});
