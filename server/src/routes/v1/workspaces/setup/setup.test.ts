import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`setup-${(counter += 1)}@example.com`);

describe('POST /workspaces/setup', () => {
  it('creates the first goal of a personal workspace and records the intent', async () => {
    const tokens = await newUser();
    const reply = await t.call('POST', '/v1/workspaces/setup', { token: tokens.access_token, body: { intent: 'personal', goal_title: ' Ship v2 ' } });
    expect(reply.status).toBe(201);
    expect(reply.json.data.goal).toMatchObject({ title: 'Ship v2' });
    const workspace = (await t.call('GET', '/v1/workspaces/me', { token: tokens.access_token })).json.data;
    expect(workspace.intent).toBe('personal');
  });

  it('creates a team project and invites only valid addresses, reporting the rest', async () => {
    const tokens = await newUser();
    const reply = await t.call('POST', '/v1/workspaces/setup', {
      token: tokens.access_token,
      body: { intent: 'team', project_name: 'Atlas', invite_emails: ['ann@example.com', `setup-${counter}@example.com`] },
    });
    expect(reply.json.data.project).toMatchObject({ name: 'Atlas' });
    expect(reply.json.data.invited).toEqual(['ann@example.com']);
    expect(reply.json.data.not_invited).toHaveLength(1);
  });

  it('creates a client with its project for freelance work', async () => {
    const tokens = await newUser();
    const reply = await t.call('POST', '/v1/workspaces/setup', { token: tokens.access_token, body: { intent: 'freelance', client_name: 'Acme', project_name: 'Site' } });
    expect(reply.json.data.client).toMatchObject({ name: 'Acme' });
    expect(reply.json.data.project.client_id).toBe(reply.json.data.client.client_id);
  });

  it.each([
    [{ intent: 'personal', goal_title: '   ' }, 'Goal title is required'],
    [{ intent: 'freelance', project_name: 'Site' }, 'Client name is required'],
  ])('refuses %j with a readable message and writes nothing', async (body, message) => {
    const tokens = await newUser();
    const reply = await t.call('POST', '/v1/workspaces/setup', { token: tokens.access_token, body });
    expect(reply.status).toBe(400);
    expect(reply.json.error.message).toBe(message);
    expect((await t.call('GET', '/v1/workspaces/me', { token: tokens.access_token })).json.data.intent).toBeNull();
  });
});

describe('GET /onboarding/state', () => {
  it('answers the completed steps', async () => {
    const tokens = await newUser();
    await t.call('POST', '/v1/onboarding/steps/create_goal/complete', { token: tokens.access_token });
    const state = await t.call('GET', '/v1/onboarding/state', { token: tokens.access_token });
    expect(state.json.data.completed_steps).toEqual(['create_goal']);
  });
});

describe('day read models', () => {
  it('answers the intentional ratio, the stream and open threads from closed sessions', async () => {
    const tokens = await newUser();
    const goal = (await t.call('POST', '/v1/goals', { token: tokens.access_token, body: { title: 'Launch' } })).json.data;
    const session = (await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'Write copy', source: 'timer', goal_id: goal.goal_id } })).json.data;
    t.clock.advance(9 * 60_000);
    await t.call('POST', `/v1/sessions/${session.session_id}/close`, { token: tokens.access_token, body: {} });
    const other = (await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'Email', source: 'timer' } })).json.data;
    t.clock.advance(3 * 60_000);
    await t.call('POST', `/v1/sessions/${other.session_id}/close`, { token: tokens.access_token, body: {} });

    const status = (await t.call('GET', '/v1/dashboard/status', { token: tokens.access_token })).json.data;
    expect(status).toEqual({ intentional_ratio_7d: 75, active_goals: 1 });
    const stream = (await t.call('GET', '/v1/stream?kind=session_closed', { token: tokens.access_token })).json.data;
    expect(stream.map((entry: { title: string }) => entry.title)).toEqual(['Email', 'Write copy']);
    const threads = (await t.call('GET', '/v1/threads/open', { token: tokens.access_token })).json.data;
    expect(threads).toEqual([expect.objectContaining({ title: 'Launch', session_count: 1, total_min: 9, last_intent: 'Write copy' })]);
  });
});
