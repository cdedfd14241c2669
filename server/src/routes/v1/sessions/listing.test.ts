import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { insertSession, type SessionSeed } from '../../../test-support/session-rows.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
});
afterAll(() => t.close());

let counter = 0;
/** A fresh user in Berlin (UTC+1 in early March) working 09:00–17:00 local time. */
async function berliner(): Promise<Tokens> {
  const tokens = await t.signIn(`listing-${(counter += 1)}@example.com`);
  await t.call('PATCH', '/v1/me', { token: tokens.access_token, body: { timezone: 'Europe/Berlin' } });
  return tokens;
}

const seed = (tokens: Tokens, fields: Omit<SessionSeed, 'actor_id' | 'workspace_id'>) =>
  insertSession(t.app.services.db, { actor_id: tokens.actor_id, workspace_id: tokens.workspace_id, ...fields });

async function list(tokens: Tokens, query: string) {
  const answer = await t.call('GET', `/v1/sessions?${query}`, { token: tokens.access_token });
  expect(answer.status).toBe(200);
  return answer.json as { data: { session_id: string; intent_text: string }[]; meta: { cursor?: string; total: number; total_minutes: number } };
}
const intents = (answer: { data: { intent_text: string }[] }) => answer.data.map((s) => s.intent_text);

describe('GET /sessions filters', () => {
  it('counts the range in the user’s own days and totals every match', async () => {
    const me = await berliner();
    // 23:30 UTC on 28 Feb is 00:30 on 1 March in Berlin.
    seed(me, { intent_text: 'Just after midnight', started_at: '2026-02-28T23:30:00.000Z', closed_at: '2026-03-01T00:10:00.000Z' });
    seed(me, { intent_text: 'Late on the 28th', started_at: '2026-02-28T22:00:00.000Z', closed_at: '2026-02-28T22:30:00.000Z' });
    const day = await list(me, 'from=2026-03-01&to=2026-03-01');
    expect(intents(day)).toEqual(['Just after midnight']);
    expect(day.meta).toEqual({ total: 1, total_minutes: 40 });
  });

  it.each([
    ['goal_selection=none', ['Chose no goal']],
    ['goal_selection=unset', ['Not decided']],
    ['no_goal=true', ['Chose no goal', 'Not decided']],
    ['tag=auth', ['With goal']],
    ['work_type=intentional', ['With goal']],
    ['work_type=reactive', ['Chose no goal', 'Not decided']],
    ['min_duration_min=60&max_duration_min=240', ['Chose no goal']],
  ])('narrows by %s', async (query, expected) => {
    const me = await berliner();
    const goal = (await t.call('POST', '/v1/goals', { token: me.access_token, body: { title: 'Ship' } })).json.data;
    seed(me, { intent_text: 'With goal', started_at: '2026-03-01T08:00:00.000Z', closed_at: '2026-03-01T08:30:00.000Z', goal_id: goal.goal_id, user_tags: ['auth'] });
    seed(me, { intent_text: 'Chose no goal', started_at: '2026-03-01T07:00:00.000Z', closed_at: '2026-03-01T08:00:00.000Z', goal_selection: 'none' });
    seed(me, { intent_text: 'Not decided', started_at: '2026-03-01T06:00:00.000Z', closed_at: '2026-03-01T06:20:00.000Z' });
    expect(intents(await list(me, `from=2026-03-01&to=2026-03-01&${query}`))).toEqual(expected);
  });

  it('flags long sessions and sessions with one end outside the working hours, until reviewed', async () => {
    const me = await berliner();
    // Berlin times: 08:30–09:30 (starts outside), 18:00–19:00 (wholly outside), 10:00–15:00 (five hours).
    seed(me, { intent_text: 'Early start', started_at: '2026-03-02T07:30:00.000Z', closed_at: '2026-03-02T08:30:00.000Z' });
    seed(me, { intent_text: 'Evening', started_at: '2026-02-27T17:00:00.000Z', closed_at: '2026-02-27T18:00:00.000Z' });
    const long = seed(me, { intent_text: 'Five hours', started_at: '2026-02-26T09:00:00.000Z', closed_at: '2026-02-26T14:00:00.000Z' });
    expect(intents(await list(me, 'needs_review=true'))).toEqual(['Early start', 'Five hours']);
    const reviewed = await t.call('POST', `/v1/sessions/${long}/review`, { token: me.access_token, body: { note: ' Workshop ' } });
    expect(reviewed.json.data).toMatchObject({ review_note: 'Workshop', reviewed_at: expect.any(String) });
    expect(intents(await list(me, 'needs_review=true'))).toEqual(['Early start']);
  });

  it('refuses contradictory filters with readable messages', async () => {
    const me = await berliner();
    const cases = ['goal_id=g1&goal_selection=none', 'from=2026-03-02&to=2026-03-01', 'min_duration_min=240&max_duration_min=60', 'cursor=nonsense'];
    for (const query of cases) {
      const answer = await t.call('GET', `/v1/sessions?${query}`, { token: me.access_token });
      expect(answer.status, query).toBe(400);
      expect(answer.json.error.message).not.toMatch(/querystring|must match/);
    }
  });
});

describe('GET /sessions paging', () => {
  it('pages by cursor without repeating a session, even when a newer one appears between pages', async () => {
    const me = await berliner();
    for (let day = 1; day <= 5; day += 1) {
      seed(me, { intent_text: `Day ${day}`, started_at: `2026-02-0${day}T10:00:00.000Z`, closed_at: `2026-02-0${day}T11:00:00.000Z` });
    }
    const first = await list(me, 'limit=2');
    expect(intents(first)).toEqual(['Day 5', 'Day 4']);
    expect(first.meta.total).toBe(5);
    seed(me, { intent_text: 'Newest', started_at: '2026-02-10T10:00:00.000Z', closed_at: '2026-02-10T11:00:00.000Z' });
    const second = await list(me, `limit=2&cursor=${first.meta.cursor}`);
    expect(intents(second)).toEqual(['Day 3', 'Day 2']);
    const third = await list(me, `limit=2&cursor=${second.meta.cursor}`);
    expect(intents(third)).toEqual(['Day 1']);
    expect(third.meta.cursor).toBeUndefined();
  });

  it('still answers the plain state listing other pages use', async () => {
    const me = await berliner();
    seed(me, { intent_text: 'Running', started_at: '2026-03-02T09:00:00.000Z', closed_at: null });
    seed(me, { intent_text: 'Done', started_at: '2026-03-01T09:00:00.000Z', closed_at: '2026-03-01T10:00:00.000Z' });
    expect(intents(await list(me, 'state=active,paused'))).toEqual(['Running']);
  });
});

describe('DELETE /sessions/:id', () => {
  it('deletes the owner’s session and nobody else’s', async () => {
    const me = await berliner();
    const id = seed(me, { started_at: '2026-03-01T09:00:00.000Z', closed_at: '2026-03-01T10:00:00.000Z' });
    const stranger = await berliner();
    expect((await t.call('DELETE', `/v1/sessions/${id}`, { token: stranger.access_token })).status).toBe(404);
    expect((await t.call('DELETE', `/v1/sessions/${id}`, { token: me.access_token })).status).toBe(200);
    expect((await t.call('GET', `/v1/sessions/${id}`, { token: me.access_token })).status).toBe(404);
  });
});
