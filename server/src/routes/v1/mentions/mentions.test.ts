import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let teammate: Tokens;
let outsider: Tokens;
let taskId: string;

beforeAll(async () => {
  t = await startTestApp();
  owner = await t.signIn('mira@example.com');
  teammate = await joinWorkspace(t, owner, 'teo@example.com');
  outsider = await t.signIn('olga@example.com');
  // Display names follow the e-mail's start; the owner is renamed to show names with spaces.
  expect((await t.call('PATCH', '/v1/me', { token: owner.access_token, body: { display_name: 'Mira Sol' } })).status).toBe(200);
  taskId = (await as(owner).post('/tasks', { title: 'Fix the login page' })).json.data.task_id;
});
afterAll(() => t.close());

function as(who: Tokens) {
  return {
    get: (url: string) => t.call('GET', `/v1${url}`, { token: who.access_token }),
    post: (url: string, body: unknown = {}) => t.call('POST', `/v1${url}`, { token: who.access_token, body }),
    patch: (url: string, body: unknown) => t.call('PATCH', `/v1${url}`, { token: who.access_token, body }),
    del: (url: string) => t.call('DELETE', `/v1${url}`, { token: who.access_token }),
  };
}

async function comment(who: Tokens, content: string, entity = { entity_type: 'task', entity_id: taskId }): Promise<string> {
  const posted = await as(who).post('/comments', { ...entity, content });
  expect(posted.status).toBe(201);
  return posted.json.data.comment_id as string;
}

describe('GET /mentions', () => {
  it('lists where the person was mentioned: the entity, who, when and a snippet, newest first, in pages', async () => {
    const first = await comment(teammate, '@Mira_Sol could you review the copy?');
    t.clock.advance(60_000);
    await comment(teammate, 'No mention here');
    const second = await comment(teammate, 'Ping @mira again');
    t.clock.advance(60_000);
    await comment(owner, 'Talking to myself, @Mira_Sol');

    const page = await as(owner).get('/mentions?limit=1');
    expect(page.status).toBe(200);
    expect(page.json.data).toEqual([
      expect.objectContaining({
        comment_id: second, entity_type: 'task', entity_id: taskId, entity_label: 'Fix the login page',
        author_actor_id: teammate.actor_id, author_name: expect.any(String), snippet: 'Ping @mira again', read_at: null,
      }),
    ]);
    expect(page.json.unread_count).toBe(2);
    const next = await as(owner).get(`/mentions?limit=1&cursor=${encodeURIComponent(page.json.next_cursor)}`);
    expect(next.json.data.map((row: { comment_id: string }) => row.comment_id)).toEqual([first]);
    expect(next.json.next_cursor).toBeNull();
    // Nobody is told about their own words.
    expect((await as(teammate).get('/mentions')).json.data).toEqual([]);
  });

  it('marks read one at a time or all at once, and filters to the unread', async () => {
    const listed = (await as(owner).get('/mentions')).json.data;
    const read = await as(owner).patch(`/mentions/${listed[0].mention_id}`, { read: true });
    expect(read.status).toBe(200);
    const unread = await as(owner).get('/mentions?filter=unread');
    expect(unread.json.data.map((row: { mention_id: string }) => row.mention_id)).toEqual([listed[1].mention_id]);
    expect(unread.json.unread_count).toBe(1);

    expect((await as(owner).post('/mentions/read-all', {})).json.data.marked).toBe(1);
    expect((await as(owner).get('/mentions?filter=unread')).json.data).toEqual([]);
    await as(owner).patch(`/mentions/${listed[1].mention_id}`, { read: false });
    expect((await as(owner).get('/mentions')).json.unread_count).toBe(1);
  });

  it('follows edits and deletes: a name taken out drops the mention, a deleted comment takes its mentions along', async () => {
    const commentId = await comment(teammate, 'Draft for @mira');
    expect((await as(owner).get('/mentions')).json.data[0].comment_id).toBe(commentId);
    await as(teammate).patch(`/comments/${commentId}`, { content: 'Draft for nobody' });
    expect((await as(owner).get('/mentions')).json.data.map((row: { comment_id: string }) => row.comment_id)).not.toContain(commentId);

    const parent = await comment(teammate, 'Thread opener');
    const reply = await as(teammate).post('/comments', { entity_type: 'task', entity_id: taskId, content: '@mira see above', parent_comment_id: parent });
    expect((await as(owner).get('/mentions')).json.data[0]).toMatchObject({ comment_id: reply.json.data.comment_id, parent_comment_id: parent });
    expect((await as(teammate).del(`/comments/${parent}`)).status).toBe(204);
    expect((await as(owner).get('/mentions')).json.data.map((row: { comment_id: string }) => row.comment_id)).not.toContain(reply.json.data.comment_id);
  });

  it("keeps mentions to their person and workspace: nobody else can read or mark them", async () => {
    await comment(teammate, 'For @mira only');
    const mine = (await as(owner).get('/mentions')).json.data[0];
    expect((await as(teammate).patch(`/mentions/${mine.mention_id}`, { read: true })).status).toBe(404);
    expect((await as(outsider).patch(`/mentions/${mine.mention_id}`, { read: true })).status).toBe(404);
    // A name from another workspace mentions nobody.
    const outsiderTask = (await as(outsider).post('/tasks', { title: 'Elsewhere' })).json.data.task_id;
    await comment(outsider, '@mira @teo hello', { entity_type: 'task', entity_id: outsiderTask });
    expect((await as(owner).get('/mentions')).json.data.every((row: { entity_id: string }) => row.entity_id !== outsiderTask)).toBe(true);
    expect((await as(owner).get('/mentions')).json.data[0].read_at).toBeNull();
  });

  it.each([
    ['an unknown filter', '/mentions?filter=starred'],
    ['a made-up cursor', '/mentions?cursor=yesterday'],
  ])('refuses %s with a readable 400', async (_case, url) => {
    const answer = await as(owner).get(url);
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).not.toMatch(/#\/|must be equal to/);
  });

  it('reads a page through its index, without sorting the whole list', () => {
    // The statement the repository really runs, with its own parameter names.
    const source = (t.app.services.mentions as unknown as { stmt: { page: { source: string } } }).stmt.page.source;
    const plan = t.app.services.db
      .prepare(`EXPLAIN QUERY PLAN ${source}`)
      .all({ workspaceId: 'w', actorId: 'a', unreadOnly: 0, afterAt: null, afterId: null, limit: 30 }) as { detail: string }[];
    const details = plan.map((row) => row.detail).join('\n');
    expect(details).toMatch(/SEARCH m USING INDEX mentions_of_actor/);
    expect(details).not.toMatch(/TEMP B-TREE|SCAN/);
  });
});
