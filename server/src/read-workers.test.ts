import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callerOf, startTestApp, type TestApp } from './test-support/harness.js';

// The same listings through a read worker: what the request thread just wrote, at the app's own clock.
describe('large reads in a read worker', () => {
  let t: TestApp;
  let me: ReturnType<typeof callerOf>;

  beforeAll(async () => {
    t = await startTestApp({ ZOBRIN_SERVER_READ_WORKERS: '1' });
    me = callerOf(t, await t.signIn('reader@example.com'));
  });
  afterAll(() => t.close());

  it('answers the plate with the item just added, on the day of the app clock', async () => {
    expect((await me.post('/plate', { entity_type: 'note', title: 'Write the brief' })).status).toBe(201);
    const plate = await me.get('/plate');
    expect(plate.status).toBe(200);
    expect(plate.headers['content-type']).toMatch(/^application\/json/);
    expect(plate.json.data.date).toBe('2026-03-02');
    expect(plate.json.data.today.map((item: { title: string }) => item.title)).toEqual(['Write the brief']);
  });

  it('answers the sessions page with its totals, timed by the app clock', async () => {
    const started = await me.post('/sessions', { intent_text: 'Draft the plan' });
    t.clock.advance(10 * 60_000);
    expect((await me.post(`/sessions/${started.json.data.session_id}/close`, {})).status).toBe(200);
    const page = await me.get('/sessions?state=closed');
    expect(page.status).toBe(200);
    expect(page.json.data).toHaveLength(1);
    expect(page.json.data[0]).toMatchObject({ intent_text: 'Draft the plan', elapsed_seconds: 600, is_own_session: true });
    expect(page.json.meta).toMatchObject({ total: 1, total_minutes: 10 });
  });

  it('answers a page of tasks with the subtasks of the tasks on it', async () => {
    const parent = (await me.post('/tasks', { title: 'Ship the release' })).json.data;
    expect((await me.post('/tasks', { title: 'Tag the build', parent_task_id: parent.task_id })).status).toBe(201);
    const page = await me.get('/tasks?sort=title&limit=1');
    expect(page.status).toBe(200);
    expect(page.json.data).toHaveLength(1);
    expect(page.json.data[0]).toMatchObject({ title: 'Ship the release', subtasks: [{ title: 'Tag the build', status: 'pending' }] });
  });

  it('keeps a refusal readable when it comes from the worker', async () => {
    const refused = await me.get('/sessions?cursor=not-a-cursor');
    expect(refused.status).toBe(400);
    expect(refused.json.error).toEqual({ code: 'BAD_REQUEST', message: 'This cursor is not one the server gave out; reload the list' });
  });
});
