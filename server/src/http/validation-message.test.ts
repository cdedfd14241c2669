import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../test-support/harness.js';

let t: TestApp;
let token: string;

beforeAll(async () => {
  t = await startTestApp();
  token = (await t.signIn('ada@example.test')).access_token;
});
afterAll(() => t.close());

describe('bad input', () => {
  it.each([
    ['POST', '/v1/tasks', { title: 'x'.repeat(501) }, 'The field "title" must be at most 500 characters.'],
    ['POST', '/v1/tasks', { title: '' }, 'The field "title" must not be empty.'],
    ['POST', '/v1/tasks', {}, 'The field "title" is required.'],
    ['POST', '/v1/tasks', { title: 42 }, 'The field "title" must be text.'],
    ['POST', '/v1/tasks', { title: 'x', estimated_duration_min: 0 }, 'The field "estimated_duration_min" must be at least 1.'],
    ['POST', '/v1/tasks', { title: 'x', estimated_duration_min: 1.5 }, 'The field "estimated_duration_min" must be a whole number.'],
    ['POST', '/v1/tasks', { title: 'x', owner: 'me' }, 'The request has an unknown field "owner".'],
    ['POST', '/v1/tasks', [1, 2], 'The request body must be an object.'],
    ['POST', '/v1/sessions', { intent_text: 'x', user_tags: ['ok', ''] }, 'Item 2 of the field "user_tags" must not be empty.'],
    ['GET', '/v1/tasks?sort=size', undefined, 'The field "sort" must be one of: recent, created_at, title, project.'],
    ['GET', '/v1/plate?local_date=tomorrow', undefined, 'The field "local_date" must be a real date such as 2026-03-02.'],
    ['POST', '/v1/plate', { entity_type: 'note', title: 'x', plate_date: '2024-13-45' }, 'The field "plate_date" must be a real date such as 2026-03-02.'],
    ['POST', '/v1/auth/magic-link/request', { email: 'not-an-address' }, 'The field "email" must be an e-mail address.'],
    ['POST', '/v1/auth/verify-code', { email: 'ada@example.test', code: '12' }, 'The field "code" must be digits only.'],
  ] as const)('%s %s with %j answers "%s"', async (method, url, body, message) => {
    const answer = await t.call(method, url, { token, body });
    expect(answer.status).toBe(400);
    expect(answer.json.error).toEqual({ code: 'BAD_REQUEST', message });
  });

  it('never shows the validator\'s schema text', async () => {
    const answer = await t.call('POST', '/v1/tasks', { token, body: { title: 'x'.repeat(501) } });
    expect(answer.json.error.message).not.toMatch(/must NOT|body\/|instancePath|\/title/);
  });
});
