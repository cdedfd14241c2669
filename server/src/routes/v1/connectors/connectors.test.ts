import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

describe('GET /v1/connectors', () => {
  it('answers a member the empty list of connector states', async () => {
    const { access_token } = await t.signIn('ada@example.test');
    const answer = await t.call('GET', '/v1/connectors', { token: access_token });
    expect(answer.status).toBe(200);
    expect(answer.json).toEqual({ connectors: [] });
  });

  it('asks for a sign-in without a token', async () => {
    const answer = await t.call('GET', '/v1/connectors');
    expect(answer.status).toBe(401);
  });
});
