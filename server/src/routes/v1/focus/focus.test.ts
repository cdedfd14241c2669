import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
});
afterAll(() => t.close());

const MINUTE = 60_000;
let counter = 0;
const newUser = () => t.signIn(`focus-${(counter += 1)}@example.com`);

describe('focus sprints', () => {
  it('silences notifications for the sprint and lifts it when the sprint is cancelled', async () => {
    const me = await newUser();
    const session = (await t.call('POST', '/v1/sessions', { token: me.access_token, body: { intent_text: 'Deep work' } })).json.data;
    const started = await t.call('POST', '/v1/focus', { token: me.access_token, body: { session_id: session.session_id, plate_item_id: null, planned_minutes: 25, auto_dnd: true } });
    expect(started.status).toBe(201);
    expect(started.json.data).toMatchObject({ planned_minutes: 25, ended_at: null, end_reason: null, session_id: session.session_id });
    const dnd = (await t.call('GET', '/v1/me/dnd', { token: me.access_token })).json.data;
    expect(dnd).toEqual({ active: true, dnd_until: new Date(t.clock.now() + 25 * MINUTE).toISOString() });
    expect((await t.call('GET', '/v1/focus/active', { token: me.access_token })).json.data.focus_sprint_id).toBe(started.json.data.focus_sprint_id);

    const ended = await t.call('PATCH', `/v1/focus/${started.json.data.focus_sprint_id}`, { token: me.access_token, body: { end_reason: 'cancelled' } });
    expect(ended.json.data).toMatchObject({ end_reason: 'cancelled' });
    expect((await t.call('GET', '/v1/me/dnd', { token: me.access_token })).json.data.active).toBe(false);
    expect((await t.call('GET', '/v1/focus/active', { token: me.access_token })).json.data).toBeNull();
  });

  it('keeps a longer silence the member chose, and counts a sprint whose time ran out as completed', async () => {
    const me = await newUser();
    await t.call('POST', '/v1/me/dnd', { token: me.access_token, body: { minutes: 120 } });
    const sprint = (await t.call('POST', '/v1/focus', { token: me.access_token, body: { planned_minutes: 3 } })).json.data;
    t.clock.advance(4 * MINUTE);
    expect((await t.call('GET', '/v1/focus/active', { token: me.access_token })).json.data).toBeNull();
    const again = await t.call('PATCH', `/v1/focus/${sprint.focus_sprint_id}`, { token: me.access_token, body: { end_reason: 'cancelled' } });
    expect(again.json.data.end_reason).toBe('completed');
    expect((await t.call('GET', '/v1/me/dnd', { token: me.access_token })).json.data.active).toBe(true);
  });

  it('refuses another member’s session and out-of-range durations', async () => {
    const [me, other] = [await newUser(), await newUser()];
    const theirs = (await t.call('POST', '/v1/sessions', { token: other.access_token, body: { intent_text: 'Theirs' } })).json.data;
    expect((await t.call('POST', '/v1/focus', { token: me.access_token, body: { session_id: theirs.session_id, planned_minutes: 5 } })).status).toBe(404);
    expect((await t.call('POST', '/v1/focus', { token: me.access_token, body: { planned_minutes: 0 } })).status).toBe(400);
    expect((await t.call('PATCH', '/v1/focus/fcs_nope', { token: me.access_token, body: { end_reason: 'completed' } })).status).toBe(404);
  });
});
