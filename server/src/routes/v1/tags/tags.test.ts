import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callerOf, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { startWithOwnerMemberOutsider } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let outsider: Tokens;

beforeAll(async () => {
  ({ t, owner, member, outsider } = await startWithOwnerMemberOutsider('tags'));
});
afterAll(() => t.close());

const as = (who: Tokens) => callerOf(t, who);

async function sessionTagged(who: Tokens, tags: string[]): Promise<string> {
  const started = await as(who).post('/sessions', { intent_text: `Work ${tags.map((tag) => `#${tag}`).join(' ')}`, user_tags: tags });
  expect(started.status).toBe(201);
  return started.json.data.session_id as string;
}

const names = (reply: { json: { data: { name: string }[] } }) => reply.json.data.map((tag) => tag.name);

describe('the tag vocabulary', () => {
  it('lists tags written in intents and created ones, most used first, with their counts', async () => {
    await sessionTagged(owner, ['backend', 'auth']);
    await sessionTagged(member, ['backend']);
    const created = await as(member).post('/tags', { name: '#design-review' });
    expect(created.status).toBe(201);
    expect(created.json.data).toMatchObject({ name: 'design-review', use_count: 0, last_used_at: null });

    const listed = await as(owner).get('/tags?limit=50');
    expect(listed.json.data.slice(0, 3)).toEqual([
      expect.objectContaining({ tag_id: expect.any(String), name: 'backend', use_count: 2 }),
      expect.objectContaining({ name: 'auth', use_count: 1 }),
      expect.objectContaining({ name: 'design-review', use_count: 0 }),
    ]);
    expect(listed.json.total).toBe(3);
    // The palette's search: a prefix, a leading hash sign ignored, any case.
    expect(names(await as(owner).get('/tags?q=%23DES&limit=6'))).toEqual(['design-review']);
    expect(names(await as(owner).get('/tags?limit=1&offset=1'))).toEqual(['auth']);
  });

  it('is found by search while it lives', async () => {
    const search = await as(member).get('/search?q=design&types=tags');
    expect(search.json.data.map((hit: { entity_type: string; title: string }) => [hit.entity_type, hit.title])).toEqual([['tag', 'design-review']]);
  });

  it('refuses a second tag of the same name in any case, and names that cannot be written after a hash sign', async () => {
    await as(owner).post('/tags', { name: 'Billing' });
    const again = await as(member).post('/tags', { name: 'billing' });
    expect(again.status).toBe(409);
    expect(again.json.error).toEqual({ code: 'TAG_EXISTS', message: 'The tag #Billing already exists' });
    for (const name of ['2fa', 'two words', 'semi;colon', '#', 'x'.repeat(61)]) {
      const refused = await as(owner).post('/tags', { name });
      expect(refused.status, name).toBe(400);
      expect(refused.json.error.message, name).toMatch(/^(A tag starts with a letter|The field "name")/);
    }
  });

  it('deletes for owners and admins only: the tag stops being offered, sessions keep their text, and a new use brings it back', async () => {
    const sessionId = await sessionTagged(member, ['legacy']);
    const legacy = (await as(owner).get('/tags?q=legacy')).json.data[0];

    expect((await as(member).del(`/tags/${legacy.tag_id}`)).status).toBe(403);
    expect((await as(owner).del(`/tags/${legacy.tag_id}`)).status).toBe(204);
    expect((await as(owner).del(`/tags/${legacy.tag_id}`)).status).toBe(404);

    expect(names(await as(member).get('/tags?q=legacy'))).toEqual([]);
    const search = await as(member).get('/search?q=legacy&types=tags');
    expect(search.status).toBe(200);
    expect(search.json.data.filter((hit: { entity_type: string }) => hit.entity_type === 'tag')).toEqual([]);
    expect((await as(member).get(`/sessions/${sessionId}`)).json.data.user_tags).toEqual(['legacy']);

    await sessionTagged(owner, ['legacy']);
    expect((await as(owner).get('/tags?q=legacy')).json.data).toEqual([expect.objectContaining({ tag_id: legacy.tag_id, use_count: 2 })]);
  });

  it('creating a deleted tag again brings it back with its count', async () => {
    await sessionTagged(owner, ['ops']);
    const ops = (await as(owner).get('/tags?q=ops')).json.data[0];
    await as(owner).del(`/tags/${ops.tag_id}`);
    const back = await as(member).post('/tags', { name: 'OPS' });
    expect(back.status).toBe(201);
    expect(back.json.data).toMatchObject({ tag_id: ops.tag_id, name: 'ops', use_count: 1 });
  });

  it('writes creating and deleting a tag to the audit log', async () => {
    const created = (await as(owner).post('/tags', { name: 'audited' })).json.data;
    expect((await as(owner).del(`/tags/${created.tag_id}`)).status).toBe(204);
    const events = (await as(owner).get('/audit-log?entity_type=tag&limit=50')).json.data.filter((event: { entity_id: string }) => event.entity_id === created.tag_id);
    expect(events.map((event: { action: string; changes: unknown }) => [event.action, event.changes])).toEqual([
      ['delete', { name: 'audited' }],
      ['create', { name: 'audited' }],
    ]);
  });

  it("keeps every workspace's tags to itself", async () => {
    const mine = (await as(owner).get('/tags?q=backend')).json.data[0];
    expect(names(await as(outsider).get('/tags?limit=100'))).not.toContain('backend');
    expect((await as(outsider).del(`/tags/${mine.tag_id}`)).status).toBe(404);
    expect(names(await as(owner).get('/tags?q=backend'))).toEqual(['backend']);
  });

  it.each([
    ['the whole list, read in use order from its index', '%', /SEARCH tags USING INDEX tags_by_workspace_use \(workspace_id=\?\)$/],
    ['a search, read as a name range and only its matches sorted', 'des%', /SEARCH tags USING INDEX sqlite_autoindex_tags_2 \(workspace_id=\? AND name>\? AND name<\?\)/],
  ])('pages %s, never scanning the table', (_case, prefix, expected) => {
    // The statement the repository really runs.
    const source = (t.app.services.tags as unknown as { stmt: { list: { source: string } } }).stmt.list.source;
    const plan = t.app.services.db.prepare(`EXPLAIN QUERY PLAN ${source}`).all({ workspaceId: 'w', prefix, limit: 100, offset: 0 }) as { detail: string }[];
    const details = plan.map((row) => row.detail);
    expect(details[0]).toMatch(expected);
    expect(details.join('\n')).not.toMatch(/SCAN/);
  });
});
