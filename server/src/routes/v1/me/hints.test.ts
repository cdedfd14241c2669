import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

describe('POST /me/hints/{hint}/dismiss', () => {
  it('records when the hint was dismissed, moves the time on a later dismissal, and shows it on /me', async () => {
    const tokens = await t.signIn('hints@example.com');
    const me = async () => (await t.call('GET', '/v1/me', { token: tokens.access_token })).json.data;
    expect(await me()).toMatchObject({ dismissed_hints: {}, oauth_providers: [] });

    const first = await t.call('POST', '/v1/me/hints/calendar_nudge/dismiss', { token: tokens.access_token, body: {} });
    expect(first.status).toBe(200);
    expect((await me()).dismissed_hints).toEqual({ calendar_nudge: '2026-03-02T10:00:00.000Z' });

    t.clock.advance(60_000);
    await t.call('POST', '/v1/me/hints/calendar_nudge/dismiss', { token: tokens.access_token, body: {} });
    expect((await me()).dismissed_hints).toEqual({ calendar_nudge: '2026-03-02T10:01:00.000Z' });
    const patched = await t.call('PATCH', '/v1/me', { token: tokens.access_token, body: { plate_capacity: 30 } });
    expect(patched.json.data.dismissed_hints).toEqual({ calendar_nudge: '2026-03-02T10:01:00.000Z' });
  });

  it('refuses an unknown hint and a caller without a token', async () => {
    const tokens = await t.signIn('hints-2@example.com');
    const unknown = await t.call('POST', '/v1/me/hints/anything_else/dismiss', { token: tokens.access_token, body: {} });
    expect(unknown.status).toBe(400);
    expect(unknown.json.error.message).not.toMatch(/must be equal to one of/);
    expect((await t.call('POST', '/v1/me/hints/calendar_nudge/dismiss', { body: {} })).status).toBe(401);
  });
});
