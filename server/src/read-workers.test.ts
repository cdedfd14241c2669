import { EventEmitter } from 'node:events';
import Database from 'better-sqlite3';
import type { FastifyReply } from 'fastify';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ReplyCache } from './http/reply-cache.js';
import { answerRead, type ReadRunner } from './read-workers.js';
import { callerOf, startTestApp, type TestApp } from './test-support/harness.js';

describe('a read answered as a reply', () => {
  it('hands its body back only once the reply has been sent', async () => {
    const body = Buffer.from('{"data":[]}');
    const recycled: Buffer[] = [];
    const reads: ReadRunner = { run: async () => body, recycle: (done) => void recycled.push(done), close: async () => {} };
    const raw = new EventEmitter();
    const reply = { type: () => reply, raw } as unknown as FastifyReply;

    expect(await answerRead(reads, reply, 'plateOverview', {} as never)).toBe(body);
    await new Promise((resolve) => setImmediate(resolve));
    expect(recycled).toEqual([]);
    raw.emit('finish');
    expect(recycled).toEqual([body]);
  });

  it('once read, answers the same request again without a read, and its read body still goes back', async () => {
    const body = Buffer.from('{"data":[]}');
    const recycled: Buffer[] = [];
    let runs = 0;
    const reads: ReadRunner = { run: async () => ((runs += 1), body), recycle: (done) => void recycled.push(done), close: async () => {} };
    const replyOf = (raw: EventEmitter) => ({ type: () => replyOf(raw), raw }) as unknown as FastifyReply;
    const db = new Database(':memory:');
    const kept = { cache: new ReplyCache(db), key: 'me', version: '1' };

    const first = new EventEmitter();
    // A second request while the first is read waits for it.
    const [read, meanwhile] = await Promise.all([
      answerRead(reads, replyOf(first), 'plateOverview', {} as never, kept),
      answerRead(reads, replyOf(new EventEmitter()), 'plateOverview', {} as never, kept),
    ]);
    expect(read).toBe(body);
    first.emit('finish');
    const again = await answerRead(reads, replyOf(new EventEmitter()), 'plateOverview', {} as never, kept);
    for (const copy of [meanwhile, again]) {
      expect(copy.toString()).toBe('{"data":[]}');
      expect(copy).not.toBe(body);
    }
    expect(runs).toBe(1);
    expect(recycled).toEqual([body]);
    db.close();
  });
});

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

  it('answers the same bytes over a socket when later replies are written into the memory of earlier ones', async () => {
    for (let n = 0; n < 30; n += 1) await me.post('/tasks', { title: `Task number ${n} with a title long enough to fill a page` });
    const address = await t.app.listen({ port: 0, host: '127.0.0.1' });
    const token = (await t.signIn('reader@example.com')).access_token;
    const get = async (url: string) => (await fetch(`${address}/v1${url}`, { headers: { authorization: `Bearer ${token}` } })).text();
    const urls = ['/plate', '/tasks?sort=title', '/tasks?sort=title&limit=3', '/sessions?state=closed'];
    const first = await Promise.all(urls.map(get));
    for (const body of first) expect(() => JSON.parse(body)).not.toThrow();
    // Rounds of the same reads at once, large and small mixed, each written into memory handed back by earlier sends.
    for (let round = 0; round < 5; round += 1) {
      const again = await Promise.all([...urls, ...urls.slice().reverse()].map(get));
      expect(again).toEqual([...first, ...first.slice().reverse()]);
    }
  });

  it('keeps a refusal readable when it comes from the worker', async () => {
    const refused = await me.get('/sessions?cursor=not-a-cursor');
    expect(refused.status).toBe(400);
    expect(refused.json.error).toEqual({ code: 'BAD_REQUEST', message: 'This cursor is not one the server gave out; reload the list' });
  });
});
