import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
});
afterAll(() => t.close());

const MINUTE = 60_000;

describe('/insights', () => {
  it('has no latest insight at first, then sums up the week of closed sessions', async () => {
    const me = await t.signIn('insights@example.com');
    expect((await t.call('GET', '/v1/insights/latest', { token: me.access_token })).json.data).toBeNull();
    for (const minutes of [30, 90]) {
      const session = (await t.call('POST', '/v1/sessions', { token: me.access_token, body: { intent_text: 'Work' } })).json.data;
      t.clock.advance(minutes * MINUTE);
      await t.call('POST', `/v1/sessions/${session.session_id}/close`, { token: me.access_token, body: {} });
    }
    const generated = await t.call('POST', '/v1/insights/generate', { token: me.access_token, body: {} });
    expect(generated.status).toBe(201);
    expect(generated.json.data).toMatchObject({
      period_type: 'weekly',
      stale: false,
      stats_snapshot: { total_sessions: 2, total_time: 120, avg_session_duration: 60 },
    });
    expect(generated.json.data.narrative).toContain('You closed 2 sessions this week, 2h in all');
    expect(generated.json.data.recommendations).toContain('Link more sessions to a goal: most of this week was reactive work.');
    const latest = (await t.call('GET', '/v1/insights/latest', { token: me.access_token })).json.data;
    expect(latest.insight_id).toBe(generated.json.data.insight_id);
  });
});
