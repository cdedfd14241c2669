import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`inference-${(counter += 1)}@example.com`);
const call = (tokens: Tokens, method: 'GET' | 'POST', url: string, body?: unknown) => t.call(method, url, { token: tokens.access_token, ...(body !== undefined ? { body } : {}) });

async function work(tokens: Tokens, intent: string, extra: Record<string, unknown> = {}) {
  const started = (await call(tokens, 'POST', '/v1/sessions', { intent_text: intent, source: 'timer', ...extra })).json.data;
  await t.app.services.jobs.runDue();
  await t.app.services.jobs.idle();
  t.clock.advance(20 * 60_000);
  await call(tokens, 'POST', `/v1/sessions/${started.session_id}/close`, {});
  t.clock.advance(60_000);
  return started.session_id as string;
}

async function teammate(owner: Tokens, email: string): Promise<Tokens> {
  const mate = await t.signIn(email);
  await call(owner, 'POST', '/v1/team/invites', { email, role: 'member' });
  const mail = t.app.services.outbox.listFor(email, 5).find((m) => m.subject.includes('invited'))!;
  await call(mate, 'POST', '/v1/team/invites/accept', { token: decodeURIComponent(/token=(\S+)/.exec(mail.body)![1]!) });
  return (await call(mate, 'POST', '/v1/auth/switch-workspace', { workspace_id: owner.workspace_id })).json;
}

describe('inferences', () => {
  it('guesses a project from partly alike intents after a start, and a confirm links the session', async () => {
    const me = await newUser();
    const atlas = (await call(me, 'POST', '/v1/projects', { name: 'Atlas' })).json.data;
    await work(me, 'Atlas API design review', { project_id: atlas.project_id });
    const loose = await work(me, 'API design notes');

    const pending = (await call(me, 'GET', '/v1/inferences?status=pending&limit=50')).json.data;
    expect(pending).toEqual([expect.objectContaining({
      inference_type: 'project', entity_type: 'session', entity_id: loose, entity_label: 'API design notes',
      predicted_value: { project_id: atlas.project_id, project_name: 'Atlas' }, confidence: expect.any(Number),
    })]);
    expect((await call(await newUser(), 'POST', `/v1/inferences/${pending[0].inference_id}/confirm`, {})).status).toBe(404);
    expect((await call(me, 'POST', `/v1/inferences/${pending[0].inference_id}/confirm`, {})).status).toBe(200);
    expect((await call(me, 'GET', `/v1/sessions/${loose}`)).json.data.project_id).toBe(atlas.project_id);
    expect((await call(me, 'GET', '/v1/inferences?status=pending')).json.data).toEqual([]);
  });

  it('takes a corrected value, refuses one from elsewhere, and dismisses without changing the session', async () => {
    const me = await newUser();
    const atlas = (await call(me, 'POST', '/v1/projects', { name: 'Atlas' })).json.data;
    const other = (await call(me, 'POST', '/v1/projects', { name: 'Borealis' })).json.data;
    await work(me, 'Quarterly metrics deck', { project_id: atlas.project_id });
    const first = await work(me, 'Quarterly metrics');
    const second = await work(me, 'metrics deck');
    const pending = (await call(me, 'GET', '/v1/inferences')).json.data as Array<{ inference_id: string; entity_id: string }>;
    const forFirst = pending.find((item) => item.entity_id === first)!;
    const forSecond = pending.find((item) => item.entity_id === second)!;
    const stranger = (await call(await newUser(), 'POST', '/v1/projects', { name: 'Elsewhere' })).json.data;
    expect((await call(me, 'POST', `/v1/inferences/${forFirst.inference_id}/confirm`, { actual_value: { project_id: stranger.project_id } })).status).toBe(400);
    await call(me, 'POST', `/v1/inferences/${forFirst.inference_id}/confirm`, { actual_value: { project_id: other.project_id, project_name: 'Borealis' } });
    expect((await call(me, 'GET', `/v1/sessions/${first}`)).json.data.project_id).toBe(other.project_id);
    expect((await call(me, 'POST', `/v1/inferences/${forSecond.inference_id}/dismiss`)).status).toBe(200);
    expect((await call(me, 'GET', `/v1/sessions/${second}`)).json.data.project_id).toBeNull();
  });

  it('extracts concept entities from the caller’s intents and the workspace’s tasks', async () => {
    const me = await newUser();
    await work(me, 'Review PR for the API');
    await call(me, 'POST', '/v1/tasks', { title: 'Document the API in React' });
    const entities = (await call(me, 'GET', '/v1/entities?limit=200')).json.data;
    expect(entities).toEqual(expect.arrayContaining([
      { entity_id: expect.stringMatching(/^ent_/), entity_type: 'acronym', name: 'API', occurrence_count: 2 },
      expect.objectContaining({ entity_type: 'technology', name: 'react' }),
    ]));
  });
});

describe('GET /graph', () => {
  it('is for owners and admins; private intents read "[encrypted]"; threads and edges come typed', async () => {
    const owner = await newUser();
    const mate = await teammate(owner, `inference-mate-${counter}@example.com`);
    const project = (await call(owner, 'POST', '/v1/projects', { name: 'Atlas' })).json.data;
    const a = await work(owner, 'Atlas API design', { project_id: project.project_id });
    const b = await work(owner, 'Atlas API review', { project_id: project.project_id });
    const secret = await work(mate, 'Salary talks', { visibility: 'busy' });

    expect((await call(mate, 'GET', '/v1/graph')).status).toBe(403);
    const graph = (await call(owner, 'GET', '/v1/graph')).json.data;
    expect(graph.nodes.find((node: { session_id: string }) => node.session_id === secret).intent_text).toBe('[encrypted]');
    expect(graph.work_threads).toEqual([expect.objectContaining({ label: 'Atlas', session_count: 2, session_ids: [a, b], total_duration_min: 40 })]);
    expect(graph.edges).toEqual(expect.arrayContaining([expect.objectContaining({ source: a, target: b, relationship_type: 'temporal' })]));
    expect(JSON.stringify(graph)).not.toContain('Salary');
  });
});
