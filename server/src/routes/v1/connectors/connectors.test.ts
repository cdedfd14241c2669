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

describe('steps that would reach an outside source or chat platform', () => {
  it('answers the empty list of chat integrations', async () => {
    const { access_token } = await t.signIn('ada@example.test');
    const answer = await t.call('GET', '/v1/connectors/chat', { token: access_token });
    expect(answer.status).toBe(200);
    expect(answer.json).toEqual({ data: [] });
  });

  it.each([
    ['POST', '/v1/connectors/google_calendar/connect', 'Google Calendar'],
    ['POST', '/v1/connectors/github/sync', 'GitHub'],
    ['GET', '/v1/connectors/jira/authorize', 'Jira'],
    ['GET', '/v1/connectors/slack/connect', 'Slack'],
    ['POST', '/v1/connectors/msteams/connect', 'Microsoft Teams'],
    ['DELETE', '/v1/connectors/whatsapp/unlink', 'WhatsApp'],
  ] as const)('%s %s refuses readably: nothing is configured here', async (method, path, label) => {
    const { access_token } = await t.signIn('ada@example.test');
    const answer = await t.call(method, path, { token: access_token, body: method === 'POST' ? {} : undefined });
    expect(answer.status).toBe(409);
    expect(answer.json).toEqual({ error: { code: 'CONNECTOR_NOT_CONFIGURED', message: `${label} is not available on this server: no credentials are configured for it.` } });
  });

  it('answers 404 for a source it does not know, and 401 without a sign-in', async () => {
    const { access_token } = await t.signIn('ada@example.test');
    expect((await t.call('POST', '/v1/connectors/myspace/connect', { token: access_token, body: {} })).status).toBe(404);
    expect((await t.call('POST', '/v1/connectors/github/connect', { body: {} })).status).toBe(401);
  });
});
