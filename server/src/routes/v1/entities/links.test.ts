import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/team.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`links-${(counter += 1)}@example.com`);
const goal = async (tokens: Tokens, title: string) => (await t.call('POST', '/v1/goals', { token: tokens.access_token, body: { title } })).json.data.goal_id as string;

describe('entity links', () => {
  it('keeps the note encrypted at rest and answers it in the clear, from both ends', async () => {
    const tokens = await newUser();
    const [a, b] = [await goal(tokens, 'A'), await goal(tokens, 'B')];
    const created = await t.call('POST', `/v1/entities/goal/${a}/links`, {
      token: tokens.access_token,
      body: { target_type: 'goal', target_id: b, relationship_type: 'derived_from', note: 'Budget figures from finance' },
    });
    expect(created.status).toBe(201);
    expect(created.json.data).toMatchObject({ direction: 'outgoing', note: 'Budget figures from finance', peer: { entity_type: 'goal', label: 'B' } });

    const raw = t.app.services.db.prepare('SELECT note_sealed FROM entity_links WHERE link_id = ?').pluck().get(created.json.data.link_id) as string;
    expect(raw).not.toContain('Budget');
    expect(Buffer.from(raw, 'base64').toString('utf8')).not.toContain('Budget');

    const fromB = (await t.call('GET', `/v1/entities/goal/${b}/links`, { token: tokens.access_token })).json.data;
    expect(fromB).toEqual([expect.objectContaining({ direction: 'incoming', note: 'Budget figures from finance', peer: expect.objectContaining({ label: 'A' }) })]);

    const edited = await t.call('PATCH', `/v1/links/${created.json.data.link_id}`, { token: tokens.access_token, body: { note: null } });
    expect(edited.json.data).toMatchObject({ note: null, direction: 'outgoing' });
  });

  it('refuses self links, missing targets and duplicates with their codes', async () => {
    const tokens = await newUser();
    const a = await goal(tokens, 'A');
    const post = (body: Record<string, unknown>) => t.call('POST', `/v1/entities/goal/${a}/links`, { token: tokens.access_token, body: { relationship_type: 'references', ...body } });
    expect((await post({ target_type: 'goal', target_id: a })).json.error.code).toBe('ENTITY_LINK_SELF');
    expect((await post({ target_type: 'goal', target_id: 'gol_missing' })).json.error.code).toBe('ENTITY_LINK_ENDPOINT_MISSING');
    const b = await goal(tokens, 'B');
    await post({ target_type: 'goal', target_id: b });
    expect((await post({ target_type: 'goal', target_id: b })).status).toBe(409);
    expect((await post({ target_type: 'goal', target_id: b, relationship_type: 'derived_from' })).status).toBe(201);
  });

  it("hides another workspace's links and entities", async () => {
    const owner = await newUser();
    const stranger = await newUser();
    const a = await goal(owner, 'A');
    expect((await t.call('GET', `/v1/entities/goal/${a}/links`, { token: stranger.access_token })).status).toBe(404);
  });
});

describe('comments', () => {
  it('threads replies one level deep, resolves references and deletes a comment with its replies', async () => {
    const tokens = await newUser();
    const a = await goal(tokens, 'Launch');
    const post = (body: Record<string, unknown>) => t.call('POST', '/v1/comments', { token: tokens.access_token, body: { entity_type: 'goal', entity_id: a, ...body } });
    const first = (await post({ content: `See #G:${a} and #G:gol_nope` })).json.data;
    expect(first.references).toEqual([{ token: `#G:${a}`, entity_type: 'goal', entity_id: a, label: 'Launch' }]);
    const reply = (await post({ content: 'Agreed', parent_comment_id: first.comment_id })).json.data;
    expect((await post({ content: 'Nested', parent_comment_id: reply.comment_id })).status).toBe(400);
    await post({ content: 'Second' });

    const listed = (await t.call('GET', `/v1/comments?entity_type=goal&entity_id=${a}`, { token: tokens.access_token })).json.data;
    expect(listed.map((comment: { content: string; replies: unknown[] }) => [comment.content.slice(0, 3), comment.replies.length])).toEqual([['See', 1], ['Sec', 0]]);

    const edited = await t.call('PATCH', `/v1/comments/${first.comment_id}`, { token: tokens.access_token, body: { content: 'Changed' } });
    expect(edited.json.data.edit_count).toBe(1);
    expect((await t.call('DELETE', `/v1/comments/${first.comment_id}`, { token: tokens.access_token })).status).toBe(204);
    expect((await t.call('GET', `/v1/comments?entity_type=goal&entity_id=${a}`, { token: tokens.access_token })).json.data).toHaveLength(1);
  });
});

describe('comment mentions', () => {
  it('notifies each mentioned teammate once, by handle or e-mail, and never the author', async () => {
    const owner = await t.signIn('mention-owner@example.com');
    await t.call('PATCH', '/v1/me', { token: owner.access_token, body: { display_name: 'Ana Lima' } });
    const mate = await joinWorkspace(t, owner, 'mention-mate@example.com', 'member');
    const session = (await t.call('POST', '/v1/sessions', { token: mate.access_token, body: { intent_text: 'Budget review', source: 'timer' } })).json.data.session_id;
    const posted = await t.call('POST', '/v1/comments', {
      token: mate.access_token,
      body: { entity_type: 'session', entity_id: session, content: '@Ana_Lima the totals are in, cc @mention-owner@example.com and me @mention-mate@example.com' },
    });
    expect(posted.status).toBe(201);

    const inbox = async (tokens: Tokens) =>
      ((await t.call('GET', '/v1/notifications', { token: tokens.access_token })).json.data as Array<{ type: string; payload: Record<string, unknown> }>)
        .filter((n) => n.type === 'comment_mention');
    const owners = await inbox(owner);
    expect(owners).toHaveLength(1);
    expect(owners[0]!.payload).toMatchObject({ session_id: session, entity_type: 'session', comment_id: posted.json.data.comment_id });
    expect(String(owners[0]!.payload.message)).toMatch(/mentioned you: @Ana_Lima the totals are in/);
    expect(await inbox(mate)).toEqual([]);
  });
});

describe('reactions', () => {
  it('groups reactions per emoji and removes only the own one', async () => {
    const tokens = await newUser();
    const session = (await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'Demo', source: 'timer' } })).json.data.session_id;
    const added = await t.call('POST', '/v1/reactions', { token: tokens.access_token, body: { session_id: session, emoji: '🔥' } });
    await t.call('POST', '/v1/reactions', { token: tokens.access_token, body: { session_id: session, emoji: '🔥' } });
    const groups = (await t.call('GET', `/v1/sessions/${session}/reactions`, { token: tokens.access_token })).json.data;
    expect(groups).toEqual([expect.objectContaining({ emoji: '🔥', count: 1, reacted: true, own_reaction_id: added.json.data.reaction_id })]);
    expect((await t.call('POST', '/v1/reactions', { token: tokens.access_token, body: { session_id: session, emoji: '💩' } })).status).toBe(400);
    await t.call('DELETE', `/v1/reactions/${added.json.data.reaction_id}`, { token: tokens.access_token });
    expect((await t.call('GET', `/v1/sessions/${session}/reactions`, { token: tokens.access_token })).json.data).toEqual([]);
  });
});
