import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  // Long-lived access tokens: these tests move the clock by hours.
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
});
afterAll(() => t.close());

const MINUTE = 60_000;
let counter = 0;
const newUser = () => t.signIn(`sessions-${(counter += 1)}@example.com`);

async function start(tokens: Tokens, requestBody: Record<string, unknown>) {
  const answer = await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: requestBody });
  expect(answer.status).toBe(201);
  return answer.json.data;
}

const get = async (tokens: Tokens, id: string) => (await t.call('GET', `/v1/sessions/${id}`, { token: tokens.access_token })).json.data;

/** Runs the inference job queued by a start. */
async function settleInference() {
  await t.app.services.jobs.runDue();
}

describe('POST /sessions', () => {
  it('starts a running session with the text start mapping', async () => {
    const tokens = await newUser();
    const session = await start(tokens, { intent_text: '  Write the report ', source: 'timer', user_tags: ['docs', ' docs ', 'q1'], estimated_duration_min: 45 });
    expect(session).toMatchObject({
      intent_text: 'Write the report',
      state: 'active',
      source: 'timer',
      closed_at: null,
      elapsed_seconds: 0,
      pauses: [],
      user_tags: ['docs', 'q1'],
      estimated_duration_min: 45,
      work_type: 'reactive',
      is_own_session: true,
      closed_previous: null,
    });
  });

  it('reads null ids and estimate as absent', async () => {
    const tokens = await newUser();
    const session = await start(tokens, { intent_text: 'Nulls', goal_id: null, project_id: null, task_id: null, estimated_duration_min: null });
    expect(session).toMatchObject({ goal_id: null, project_id: null, task_id: null, estimated_duration_min: null, state: 'active' });
  });

  it('closes the running session it replaces and reports it as closed_previous', async () => {
    const tokens = await newUser();
    const item = (await t.call('POST', '/v1/plate', { token: tokens.access_token, body: { entity_type: 'note', title: 'Fix login' } })).json.data;
    const first = await start(tokens, { intent_text: 'Fix login', plate_item_id: item.plate_item_id, origin_source: 'plate', origin_ref: item.plate_item_id });
    t.clock.advance(42 * MINUTE + 20_000);
    const second = await start(tokens, { intent_text: 'Review PRs' });
    expect(second.closed_previous).toEqual({ session_id: first.session_id, plate_item_id: item.plate_item_id, intent_text: 'Fix login', worked_min: 42 });
    expect(await get(tokens, first.session_id)).toMatchObject({ state: 'closed', actual_duration_min: 42 });
    const current = await t.call('GET', '/v1/sessions?state=active,paused', { token: tokens.access_token });
    expect(current.json.data.map((s: { session_id: string }) => s.session_id)).toEqual([second.session_id]);
  });

  it('counts only tracked time of a paused session it closes', async () => {
    const tokens = await newUser();
    const first = await start(tokens, { intent_text: 'Plan' });
    t.clock.advance(10 * MINUTE);
    await t.call('POST', `/v1/sessions/${first.session_id}/pause`, { token: tokens.access_token, body: {} });
    t.clock.advance(30 * MINUTE);
    const second = await start(tokens, { intent_text: 'Call' });
    expect(second.closed_previous.worked_min).toBe(10);
    expect((await get(tokens, first.session_id)).pauses[0].resumed_at).not.toBeNull();
  });

  it('links the plate item it works on', async () => {
    const tokens = await newUser();
    const item = (await t.call('POST', '/v1/plate', { token: tokens.access_token, body: { entity_type: 'note', title: 'Draft' } })).json.data;
    const session = await start(tokens, { intent_text: 'Draft', plate_item_id: item.plate_item_id, origin_source: 'plate', origin_ref: item.plate_item_id });
    const plate = await t.call('GET', '/v1/plate', { token: tokens.access_token });
    expect(plate.json.data.today[0]).toMatchObject({ linked_session_id: session.session_id, has_live_session: true });
  });

  it.each([
    [{}, /intent_text/],
    [{ intent_text: '' }, /intent_text/],
    [{ intent_text: '   ' }, /blank/],
    [{ intent_text: 'x', source: 'calendar' }, /source/],
    [{ intent_text: 'x', user_tags: 'a,b' }, /user_tags/],
    [{ intent_text: 'x', surprise: 1 }, /unknown field "surprise"/],
  ])('refuses %j with 400 and starts nothing', async (requestBody, message) => {
    const tokens = await newUser();
    const answer = await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: requestBody });
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toMatch(message);
    expect((await t.call('GET', '/v1/sessions', { token: tokens.access_token })).json.data).toEqual([]);
  });

  it('leaves the running session untouched when the new start is refused', async () => {
    const tokens = await newUser();
    const running = await start(tokens, { intent_text: 'Keep going' });
    const refused = await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'Next', goal_id: 'gol_missing' } });
    expect(refused.status).toBe(404);
    expect((await get(tokens, running.session_id)).state).toBe('active');
  });

  it("refuses links to another workspace's records with 404", async () => {
    const other = await newUser();
    const foreignGoal = (await t.call('POST', '/v1/goals', { token: other.access_token, body: { title: 'Theirs' } })).json.data;
    const tokens = await newUser();
    const answer = await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'x', goal_id: foreignGoal.goal_id } });
    expect(answer.status).toBe(404);
  });
});

describe('pause, resume and elapsed time', () => {
  it('excludes pauses from elapsed_seconds as of each reply and keeps pause records', async () => {
    const tokens = await newUser();
    const session = await start(tokens, { intent_text: 'Focus' });
    const id = session.session_id;
    t.clock.advance(10 * MINUTE);
    const paused = await t.call('POST', `/v1/sessions/${id}/pause`, { token: tokens.access_token, body: {} });
    expect(paused.json.data).toMatchObject({ state: 'paused', elapsed_seconds: 600, paused_at: new Date(t.clock.now()).toISOString() });
    t.clock.advance(5 * MINUTE);
    expect((await get(tokens, id)).elapsed_seconds).toBe(600);
    const resumed = await t.call('POST', `/v1/sessions/${id}/resume`, { token: tokens.access_token, body: {} });
    expect(resumed.json.data).toMatchObject({ state: 'active', elapsed_seconds: 600, resumed_at: new Date(t.clock.now()).toISOString() });
    t.clock.advance(2 * MINUTE);
    const now = await get(tokens, id);
    expect(now.elapsed_seconds).toBe(720);
    expect(now.pauses).toHaveLength(1);
    expect(now.pauses[0]).toMatchObject({ session_id: id, resumed_at: resumed.json.data.resumed_at, reason: null });
    expect(now.time_entries.map((entry: { duration_seconds: number }) => entry.duration_seconds)).toEqual([600, 120]);
  });

  it.each([
    ['pause', 'paused'],
    ['resume', 'active'],
  ])('refuses to %s a session that is not in the right state', async (action, badState) => {
    const tokens = await newUser();
    const session = await start(tokens, { intent_text: 'State' });
    if (badState === 'paused') await t.call('POST', `/v1/sessions/${session.session_id}/pause`, { token: tokens.access_token, body: {} });
    const answer = await t.call('POST', `/v1/sessions/${session.session_id}/${action}`, { token: tokens.access_token, body: {} });
    expect(answer.status).toBe(400);
    expect((await get(tokens, session.session_id)).state).toBe(badState);
  });
});

describe('GET /sessions', () => {
  it('finds the current session by state with a limit, newest first', async () => {
    const tokens = await newUser();
    const older = await start(tokens, { intent_text: 'One' });
    t.clock.advance(MINUTE);
    const newer = await start(tokens, { intent_text: 'Two' });
    await t.call('POST', `/v1/sessions/${newer.session_id}/pause`, { token: tokens.access_token, body: {} });
    const ids = async (query: string) => (await t.call('GET', `/v1/sessions?${query}`, { token: tokens.access_token })).json.data.map((s: { session_id: string }) => s.session_id);
    expect(await ids('state=active&limit=1')).toEqual([]);
    expect(await ids('state=paused&limit=1')).toEqual([newer.session_id]);
    expect(await ids('state=closed')).toEqual([older.session_id]);
    expect(await ids('limit=1')).toEqual([newer.session_id]);
    expect((await t.call('GET', '/v1/sessions?state=running', { token: tokens.access_token })).status).toBe(400);
    expect((await t.call('GET', '/v1/sessions?limit=many', { token: tokens.access_token })).status).toBe(400);
  });
});

describe('POST /sessions/{id}/close', () => {
  it('closes with the note and the whole minutes worked, once', async () => {
    const tokens = await newUser();
    const session = await start(tokens, { intent_text: 'Ship' });
    t.clock.advance(90 * MINUTE + 29_000);
    const closed = await t.call('POST', `/v1/sessions/${session.session_id}/close`, { token: tokens.access_token, body: { closing_note: 'Shipped v2' } });
    expect(closed.json.data).toMatchObject({ state: 'closed', actual_duration_min: 90, closing_note: 'Shipped v2', elapsed_seconds: 5429 });
    t.clock.advance(10 * MINUTE);
    expect((await get(tokens, session.session_id)).elapsed_seconds).toBe(5429);
    const again = await t.call('POST', `/v1/sessions/${session.session_id}/close`, { token: tokens.access_token, body: {} });
    expect(again.status).toBe(400);
  });

  it("adds the minutes of closed sessions to their task's time logged", async () => {
    const tokens = await newUser();
    const task = (await t.call('POST', '/v1/tasks', { token: tokens.access_token, body: { title: 'Logged task' } })).json.data;
    for (const minutes of [25, 40]) {
      const session = await start(tokens, { intent_text: 'On the task', task_id: task.task_id });
      t.clock.advance(minutes * MINUTE);
      await t.call('POST', `/v1/sessions/${session.session_id}/close`, { token: tokens.access_token, body: {} });
    }
    await start(tokens, { intent_text: 'Still running', task_id: task.task_id });
    const listed = (await t.call('GET', '/v1/tasks?sort=recent', { token: tokens.access_token })).json.data;
    expect(listed.find((row: { task_id: string }) => row.task_id === task.task_id).time_logged_min).toBe(65);
  });
});

describe('PATCH /sessions/{id}', () => {
  it('sets and clears goal and project, the explicit none, work mode and details', async () => {
    const tokens = await newUser();
    const goal = (await t.call('POST', '/v1/goals', { token: tokens.access_token, body: { title: 'Launch' } })).json.data;
    const project = (await t.call('POST', '/v1/projects', { token: tokens.access_token, body: { name: 'Website' } })).json.data;
    const session = await start(tokens, { intent_text: 'Edit copy' });
    const patch = (requestBody: Record<string, unknown>) =>
      t.call('PATCH', `/v1/sessions/${session.session_id}`, { token: tokens.access_token, body: requestBody }).then((a) => a.json.data);

    expect(await patch({ goal_id: goal.goal_id, project_id: project.project_id })).toMatchObject({
      goal: { goal_id: goal.goal_id, title: 'Launch' }, project: { project_id: project.project_id, name: 'Website' }, work_type: 'intentional',
    });
    expect(await patch({ goal_none: true })).toMatchObject({ goal_id: null, goal: null, goal_selection: 'none', work_type: 'reactive' });
    expect(await patch({ project_none: true })).toMatchObject({ project_id: null, project_selection: 'none' });
    expect(await patch({ work_mode: 'planned' })).toMatchObject({ work_mode_override: 'planned', work_type: 'intentional' });
    expect(await patch({ work_mode: null })).toMatchObject({ work_mode_override: null, work_type: 'reactive' });
    expect(
      await patch({ closing_note: ' Done ', user_tags: ['a'], estimated_duration_min: 30, estimated_completion: '2026-03-09', due_date: '2026-03-10T17:00:00.000Z', visibility: 'busy', intent_text: 'Edit the copy' }),
    ).toMatchObject({ closing_note: 'Done', user_tags: ['a'], estimated_duration_min: 30, estimated_completion: '2026-03-09', visibility: 'busy', intent_text: 'Edit the copy' });
  });

  it.each([
    [{ work_mode: 'chaotic' }],
    [{ estimated_duration_min: 0 }],
    [{ estimated_completion: 'next week' }],
    [{ goal_id: 'gol_1', goal_none: true }],
    [{ state: 'closed' }],
  ])('refuses %j with 400 and changes nothing', async (requestBody) => {
    const tokens = await newUser();
    const session = await start(tokens, { intent_text: 'Unchanged' });
    const answer = await t.call('PATCH', `/v1/sessions/${session.session_id}`, { token: tokens.access_token, body: requestBody });
    expect(answer.status).toBe(400);
    const after = await get(tokens, session.session_id);
    expect(after).toMatchObject({ state: 'active', work_mode_override: null, estimated_duration_min: null, goal_selection: null });
  });
});

describe('who may see and change a session', () => {
  it("hides another workspace's session behind 404", async () => {
    const owner = await newUser();
    const session = await start(owner, { intent_text: 'Private' });
    const stranger = await newUser();
    for (const [method, suffix] of [['GET', ''], ['POST', '/pause'], ['POST', '/close'], ['PATCH', '']] as const) {
      const answer = await t.call(method, `/v1/sessions/${session.session_id}${suffix}`, { token: stranger.access_token, body: method === 'GET' ? undefined : {} });
      expect(answer.status).toBe(404);
    }
    expect((await get(owner, session.session_id)).state).toBe('active');
  });

  it("lets a teammate read a busy session's time only, and change nothing", async () => {
    const owner = await t.signIn('busy-owner@example.com');
    const mate = await t.signIn('busy-mate@example.com');
    await t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: 'busy-mate@example.com', role: 'member' } });
    const mail = t.app.services.outbox.listFor('busy-mate@example.com', 5).find((m) => m.subject.includes('invited'))!;
    await t.call('POST', '/v1/team/invites/accept', { token: mate.access_token, body: { token: decodeURIComponent(/token=(\S+)/.exec(mail.body)![1]!) } });
    const mateHere = (await t.call('POST', '/v1/auth/switch-workspace', { token: mate.access_token, body: { workspace_id: owner.workspace_id } })).json;

    const goal = (await t.call('POST', '/v1/goals', { token: owner.access_token, body: { title: 'Pay bands' } })).json.data;
    const task = (await t.call('POST', '/v1/tasks', { token: owner.access_token, body: { title: 'Salary table', goal_id: goal.goal_id } })).json.data;
    const item = (await t.call('POST', '/v1/plate', { token: owner.access_token, body: { entity_type: 'task', entity_id: task.task_id } })).json.data;
    const session = await start(owner, {
      intent_text: 'Salary review', visibility: 'busy', task_id: task.task_id, goal_id: goal.goal_id, plate_item_id: item.plate_item_id,
      origin_source: 'plate', origin_ref: item.plate_item_id, user_tags: ['hr'], estimated_duration_min: 30,
    });
    await t.call('PATCH', `/v1/sessions/${session.session_id}`, { token: owner.access_token, body: { description: 'Raises for Ann', due_date: '2026-03-09T17:00:00.000Z' } });
    const seen = await get(mateHere, session.session_id);
    expect(seen).toMatchObject({ intent_text: 'Busy', masked: true, is_own_session: false, state: 'active', started_at: session.started_at, visibility: 'busy' });
    const shown = Object.entries(seen).filter(([, value]) => value !== null && !(Array.isArray(value) && value.length === 0) && value !== 0 && value !== false);
    expect(shown.map(([key]) => key).sort()).toEqual(['actor_id', 'created_at', 'intent_text', 'masked', 'session_id', 'started_at', 'state', 'time_entries', 'updated_at', 'visibility']);
    expect(JSON.stringify(seen)).not.toMatch(/Salary|Raises|hr|Pay bands/);
    const refused = await t.call('POST', `/v1/sessions/${session.session_id}/pause`, { token: mateHere.access_token, body: {} });
    expect(refused.status).toBe(403);
  });
});

describe('goal and project inference', () => {
  it('fills a missing goal and project from the latest session with the same intent words', async () => {
    const tokens = await newUser();
    const goal = (await t.call('POST', '/v1/goals', { token: tokens.access_token, body: { title: 'Quality' } })).json.data;
    const project = (await t.call('POST', '/v1/projects', { token: tokens.access_token, body: { name: 'Backend' } })).json.data;
    await start(tokens, { intent_text: 'Fix flaky tests', goal_id: goal.goal_id, project_id: project.project_id });
    t.clock.advance(MINUTE);
    const repeat = await start(tokens, { intent_text: 'tests: fix FLAKY' });
    expect(repeat.goal_id).toBeNull();
    await settleInference();
    const inferred = await get(tokens, repeat.session_id);
    expect(inferred).toMatchObject({ goal_id: goal.goal_id, project_id: project.project_id });
    expect(inferred.goal_inferred_at).toBeTruthy();
    expect(inferred.project_inferred_at).toBeTruthy();
  });

  it('respects an explicit none and leaves unrelated intents alone', async () => {
    const tokens = await newUser();
    const goal = (await t.call('POST', '/v1/goals', { token: tokens.access_token, body: { title: 'G' } })).json.data;
    await start(tokens, { intent_text: 'Write docs', goal_id: goal.goal_id });
    const none = await start(tokens, { intent_text: 'Write docs', goal_none: true });
    const other = await start(tokens, { intent_text: 'Write more docs' });
    await settleInference();
    expect((await get(tokens, none.session_id)).goal_id).toBeNull();
    expect((await get(tokens, other.session_id)).goal_id).toBeNull();
  });
});

describe('POST /heartbeat', () => {
  it('records the presence beat and refuses unknown statuses', async () => {
    const tokens = await newUser();
    const beat = await t.call('POST', '/v1/heartbeat', { token: tokens.access_token, body: { status: 'idle', source: 'browser' } });
    expect(beat.status).toBe(200);
    expect(t.app.services.presence.find(tokens.actor_id)).toMatchObject({ status: 'idle', source: 'browser' });
    expect((await t.call('POST', '/v1/heartbeat', { token: tokens.access_token, body: { status: 'asleep' } })).status).toBe(400);
  });
});

describe('report-only tokens', () => {
  it('may start and close sessions but not read them back', async () => {
    const tokens = await newUser();
    const code = (await t.call('POST', '/v1/auth/cli/handoff', { token: tokens.access_token, body: { scope: 'report_only' } })).json.code;
    const cli = (await t.call('POST', '/v1/auth/cli/exchange', { body: { code } })).json;
    const started = await t.call('POST', '/v1/sessions', { token: cli.access_token, body: { intent_text: 'From the terminal' } });
    expect(started.status).toBe(201);
    expect((await t.call('GET', '/v1/sessions', { token: cli.access_token })).status).toBe(403);
    expect((await t.call('POST', `/v1/sessions/${started.json.data.session_id}/close`, { token: cli.access_token, body: {} })).status).toBe(200);
  });
});

describe('inference after a restart', () => {
  it('still infers a session started just before the server stopped', async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-restart-'));
    const settings = { ZOBRIN_SERVER_DATA_DIR: dataDir, ZOBRIN_SERVER_INFERENCE_DELAY_MS: '60000' };
    try {
      const before = await startTestApp(settings);
      before.clock.advance(-10 * MINUTE);
      const tokens = await before.signIn('crash@example.com');
      const goal = (await before.call('POST', '/v1/goals', { token: tokens.access_token, body: { title: 'Docs' } })).json.data;
      await before.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'Write guide', goal_id: goal.goal_id } });
      const repeat = (await before.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'write guide' } })).json.data;
      await before.close();

      const after = await startTestApp(settings);
      await after.app.services.jobs.idle();
      expect(after.app.services.sessions.find(tokens.workspace_id, repeat.session_id)).toMatchObject({ goal_id: goal.goal_id });
      await after.close();
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
