import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
});
afterAll(() => t.close());

const MINUTE = 60_000;
let counter = 0;
const newUser = () => t.signIn(`times-${(counter += 1)}@example.com`);
const at = (offsetMin: number, base: number) => new Date(base + offsetMin * MINUTE).toISOString();

/** Runs a session for `minutes` from now and closes it; answers its id. */
async function closedSession(tokens: Tokens, intent: string, minutes: number): Promise<string> {
  const started = (await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: intent } })).json.data;
  t.clock.advance(minutes * MINUTE);
  await t.call('POST', `/v1/sessions/${started.session_id}/close`, { token: tokens.access_token, body: {} });
  return started.session_id;
}

const editTimes = (tokens: Tokens, id: string, requestBody: Record<string, unknown>) =>
  t.call('PATCH', `/v1/sessions/${id}/times`, { token: tokens.access_token, body: requestBody });
const get = async (tokens: Tokens, id: string) => (await t.call('GET', `/v1/sessions/${id}`, { token: tokens.access_token })).json.data;

/** Three back-to-back hour-long sessions A, B, C; answers their ids and the start of A. */
async function threeInARow(tokens: Tokens) {
  const base = t.clock.now();
  const a = await closedSession(tokens, 'A', 60);
  const b = await closedSession(tokens, 'B', 60);
  const c = await closedSession(tokens, 'C', 60);
  t.clock.advance(60 * MINUTE);
  return { a, b, c, base };
}

describe('PATCH /sessions/{id}/times', () => {
  it('moves a closed session, flattens its pauses and keeps the reason', async () => {
    const me = await newUser();
    const base = t.clock.now();
    const started = (await t.call('POST', '/v1/sessions', { token: me.access_token, body: { intent_text: 'Paused work' } })).json.data;
    t.clock.advance(10 * MINUTE);
    await t.call('POST', `/v1/sessions/${started.session_id}/pause`, { token: me.access_token, body: {} });
    t.clock.advance(10 * MINUTE);
    await t.call('POST', `/v1/sessions/${started.session_id}/resume`, { token: me.access_token, body: {} });
    t.clock.advance(10 * MINUTE);
    await t.call('POST', `/v1/sessions/${started.session_id}/close`, { token: me.access_token, body: {} });

    const answer = await editTimes(me, started.session_id, { started_at: at(-15, base), edit_reason: 'forgot to start the timer' });
    expect(answer.status).toBe(200);
    expect(answer.json.data).toMatchObject({ started_at: at(-15, base), closed_at: at(30, base), pauses: [], elapsed_seconds: 45 * 60, actual_duration_min: 45, last_edit_reason: 'forgot to start the timer', trimmed_count: 0 });
  });

  it.each([
    ['a start in the future', { started_at: 5 }, 'Start cannot be in the future.'],
    ['an end before the start', { started_at: -30, ended_at: -40 }, 'End must be after start.'],
    ['more than 12 hours', { started_at: -800, ended_at: -10 }, 'Duration exceeds 12h cap.'],
    ['an end in the future', { ended_at: 5 }, 'End cannot be in the future.'],
  ])('refuses %s', async (_case, offsets, message) => {
    const me = await newUser();
    const id = await closedSession(me, 'Check', 30);
    const now = t.clock.now();
    const requestBody = Object.fromEntries(Object.entries(offsets).map(([key, minutes]) => [key, at(minutes, now)]));
    const answer = await editTimes(me, id, requestBody);
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toBe(message);
  });

  it('edits only the start of a running session, within the cap', async () => {
    const me = await newUser();
    const running = (await t.call('POST', '/v1/sessions', { token: me.access_token, body: { intent_text: 'Running' } })).json.data;
    const now = t.clock.now();
    expect((await editTimes(me, running.session_id, { ended_at: at(0, now) })).status).toBe(400);
    const tooLong = await editTimes(me, running.session_id, { started_at: at(-13 * 60, now) });
    expect(tooLong.json.error.message).toBe('Duration would exceed 12h cap.');
    const moved = await editTimes(me, running.session_id, { started_at: at(-90, now) });
    expect(moved.json.data).toMatchObject({ state: 'active', closed_at: null, started_at: at(-90, now) });
  });

  it('answers 409 for an overlap unless told to trim, then trims both neighbours', async () => {
    const me = await newUser();
    const { a, b, c, base } = await threeInARow(me);
    const widen = { started_at: at(30, base), ended_at: at(150, base) };
    const refused = await editTimes(me, b, widen);
    expect(refused.status).toBe(409);
    expect(refused.json.error).toEqual({ code: 'SESSION_OVERLAP', message: 'Overlaps 2 adjacent sessions; send auto_trim_overlap to trim them' });
    expect((await get(me, b)).started_at).toBe(at(60, base));

    const trimmed = await editTimes(me, b, { ...widen, auto_trim_overlap: true });
    expect(trimmed.json.data).toMatchObject({ trimmed_count: 2, archived_count: 0 });
    expect(await get(me, a)).toMatchObject({ started_at: at(0, base), closed_at: at(30, base), actual_duration_min: 30 });
    expect(await get(me, c)).toMatchObject({ started_at: at(150, base), closed_at: at(180, base), actual_duration_min: 30 });
  });

  it('archives a neighbour the edit covers entirely and leaves it out of the list', async () => {
    const me = await newUser();
    const { a, b, c, base } = await threeInARow(me);
    const answer = await editTimes(me, a, { ended_at: at(170, base), auto_trim_overlap: true });
    expect(answer.json.data).toMatchObject({ trimmed_count: 1, archived_count: 1 });
    const listed = (await t.call('GET', '/v1/sessions?state=closed', { token: me.access_token })).json.data.map((s: { session_id: string }) => s.session_id);
    expect(listed).toEqual([c, a]);
    expect(listed).not.toContain(b);
    expect((await get(me, c)).started_at).toBe(at(170, base));
    expect((await editTimes(me, b, { started_at: at(65, base) })).status).toBe(404);
  });

  it('keeps sessions of other members out of the overlap', async () => {
    const [me, other] = [await newUser(), await newUser()];
    const base = t.clock.now();
    const mine = await closedSession(me, 'Mine', 60);
    t.clock.current = base;
    await closedSession(other, 'Theirs', 60);
    const answer = await editTimes(me, mine, { started_at: at(-30, base) });
    expect(answer.json.data).toMatchObject({ trimmed_count: 0, archived_count: 0 });
    // Each sign-in here has its own workspace: another workspace's session does not exist for the caller.
    expect((await editTimes(other, mine, { started_at: at(-30, base) })).status).toBe(404);
  });
});
