import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`search-${(counter += 1)}@example.com`);
const get = async (tokens: Tokens, url: string) => t.call('GET', url, { token: tokens.access_token });
const post = (tokens: Tokens, url: string, requestBody: unknown) => t.call('POST', url, { token: tokens.access_token, body: requestBody });

/** Starts and closes a session, one minute after the previous. */
async function workOn(tokens: Tokens, intent: string, extra: Record<string, unknown> = {}) {
  t.clock.advance(60_000);
  const started = await post(tokens, '/v1/sessions', { intent_text: intent, source: 'timer', ...extra });
  await post(tokens, `/v1/sessions/${started.json.data.session_id}/close`, {});
  return started.json.data.session_id as string;
}

/** A teammate of `owner`, signed in to the owner's workspace. */
async function teammate(owner: Tokens, email: string): Promise<Tokens> {
  const mate = await t.signIn(email);
  await post(owner, '/v1/team/invites', { email, role: 'member' });
  const mail = t.app.services.outbox.listFor(email, 5).find((m) => m.subject.includes('invited'))!;
  await post(mate, '/v1/team/invites/accept', { token: decodeURIComponent(/token=(\S+)/.exec(mail.body)![1]!) });
  return (await post(mate, '/v1/auth/switch-workspace', { workspace_id: owner.workspace_id })).json;
}

const titles = (answer: { json: { data: Array<{ entity_type: string; title: string }> } }) =>
  answer.json.data.map((result) => `${result.entity_type}:${result.title}`);

describe('GET /search', () => {
  it('ranks exact titles, then titles starting with the query, then other matches, and folds repeated intents', async () => {
    const me = await newUser();
    await post(me, '/v1/tasks', { title: 'Review the budget draft' });
    await post(me, '/v1/goals', { title: 'Budget review' });
    await post(me, '/v1/projects', { name: 'Budget review for Q3' });
    await workOn(me, 'budget review');
    await workOn(me, 'Budget review');

    const answer = await get(me, '/v1/search?q=budget%20review&limit=12');
    expect(answer.status).toBe(200);
    const found = titles(answer);
    expect(found.slice(0, 2).sort()).toEqual(['goal:Budget review', 'session:Budget review']);
    expect(found.slice(2)).toEqual(['project:Budget review for Q3', 'task:Review the budget draft']);
    expect(answer.json.data.find((r: { entity_type: string }) => r.entity_type === 'session')).toMatchObject({
      verb: 'start', href: expect.stringMatching(/^\/sessions\//), external_url: null, status: 'closed',
    });
    expect(answer.json.data.find((r: { entity_type: string }) => r.entity_type === 'goal')).toMatchObject({ verb: 'open', href: expect.stringMatching(/^\/goals\//) });
    expect(answer.json.meta).toEqual({ route_to_ask: false, semantic: false });
  });

  it('still puts older exact and beginning titles first when newer records match too many to rank them all', async () => {
    const me = await newUser();
    await post(me, '/v1/goals', { title: 'Review' });
    await post(me, '/v1/projects', { name: 'Review notes' });
    for (let n = 0; n < 10; n += 1) await post(me, '/v1/tasks', { title: `Weekly review ${n}` });
    expect(titles(await get(me, '/v1/search?q=review&limit=2&types=tasks,goals,projects'))).toEqual(['goal:Review', 'project:Review notes']);
    expect(titles(await get(me, '/v1/search?q=review&limit=3&types=tasks,goals,projects'))).toEqual(['goal:Review', 'project:Review notes', 'task:Weekly review 9']);
  });

  it('matches word prefixes, and keeps sessions and plate notes to their owner while tasks are shared', async () => {
    const owner = await newUser();
    const mate = await teammate(owner, `search-mate-${counter}@example.com`);
    await workOn(owner, 'Quarterly planning');
    await post(owner, '/v1/plate', { entity_type: 'note', title: 'Quarterly letter' });
    await post(owner, '/v1/tasks', { title: 'Quarterly numbers' });

    expect(titles(await get(owner, '/v1/search?q=quart'))).toEqual(
      expect.arrayContaining(['session:Quarterly planning', 'plate_note:Quarterly letter', 'task:Quarterly numbers']),
    );
    expect(titles(await get(mate, '/v1/search?q=quart'))).toEqual(['task:Quarterly numbers']);
    const stranger = await newUser();
    expect(titles(await get(stranger, '/v1/search?q=quart'))).toEqual([]);
  });

  it('finds people and tags, and reads questions as questions for the assistant', async () => {
    const me = await newUser();
    await t.call('PATCH', '/v1/me', { token: me.access_token, body: { display_name: 'Ada Lovelace' } });
    await workOn(me, 'Fix login', { user_tags: ['auth'] });
    expect(titles(await get(me, '/v1/search?q=love'))).toEqual(['person:Ada Lovelace']);
    expect(titles(await get(me, '/v1/search?q=%23aut'))).toEqual(['tag:auth']);
    expect((await get(me, '/v1/search?q=how%20much%20did%20I%20work')).json.meta.route_to_ask).toBe(true);
    expect((await get(me, '/v1/search?q=login%3F')).json.meta.route_to_ask).toBe(true);
  });

  it('treats FTS syntax and LIKE wildcards as plain text', async () => {
    const me = await newUser();
    await workOn(me, 'Write NEAR report');
    for (const q of ['"unbalanced', 'title:write', 'write OR NOT', '(', '%', '_', '*']) {
      const answer = await get(me, `/v1/search?q=${encodeURIComponent(q)}`);
      expect(answer.status, q).toBe(200);
    }
    expect(titles(await get(me, '/v1/search?q=%25'))).toEqual([]);
    expect(titles(await get(me, `/v1/search?q=${encodeURIComponent('write NEAR')}`))).toEqual(['session:Write NEAR report']);
  });

  it('keeps only the kinds asked for, and names an unknown filter', async () => {
    const me = await newUser();
    await post(me, '/v1/tasks', { title: 'Roadmap review' });
    await post(me, '/v1/goals', { title: 'Roadmap goal' });
    await post(me, '/v1/projects', { name: 'Roadmap project' });
    await workOn(me, 'Roadmap session', { user_tags: ['planning'] });
    expect(titles(await get(me, '/v1/search?q=roadmap&types=tasks,goals')).sort()).toEqual(['goal:Roadmap goal', 'task:Roadmap review']);
    const sessions = (await get(me, '/v1/search?q=roadmap&types=sessions')).json.data;
    expect(sessions).toEqual([expect.objectContaining({ entity_type: 'session', tags: ['planning'], match_type: 'keyword', verb: 'start' })]);
    const refused = await get(me, '/v1/search?q=roadmap&types=tasks,widgets');
    expect([refused.status, refused.json.error.message]).toEqual([400, expect.stringContaining('"widgets"')]);
  });

  it('finds titles despite a typo, with their likeness, and still never another person’s sessions', async () => {
    const owner = await newUser();
    const mate = await teammate(owner, `search-typo-${counter}@example.com`);
    await post(owner, '/v1/tasks', { title: 'Quarterly budget review' });
    await workOn(owner, 'Budget negotiation', { visibility: 'busy' });
    const found = (await get(mate, '/v1/search?q=budgte%20reveiw')).json.data;
    expect(found).toEqual([expect.objectContaining({ entity_type: 'task', title: 'Quarterly budget review', similarity: expect.any(Number) })]);
    expect(found[0].similarity).toBeCloseTo(0.83, 2);
    expect(titles(await get(mate, '/v1/search?q=budgte%20negotation'))).not.toContain('session:Budget negotiation');
    expect(titles(await get(owner, '/v1/search?q=budgte%20negotation'))).toContain('session:Budget negotiation');
  });

  it('finds clients, teams and help articles', async () => {
    const me = await newUser();
    const db = t.app.services.db;
    db.prepare("INSERT INTO clients (client_id, workspace_id, name, created_by_actor_id, created_at) VALUES ('cli_1', ?, 'Acme Widgets', ?, '2026-03-01T00:00:00Z')").run(me.workspace_id, me.actor_id);
    db.prepare("INSERT INTO teams (team_id, workspace_id, name, created_at) VALUES ('team_1', ?, 'Widget squad', '2026-03-01T00:00:00Z')").run(me.workspace_id);
    expect(titles(await get(me, '/v1/search?q=widget')).sort()).toEqual(['client:Acme Widgets', 'team:Widget squad']);
    const help = (await get(me, '/v1/search?q=plate&types=help')).json.data;
    expect(help[0]).toMatchObject({ entity_type: 'help', title: 'Plan your day with the plate', verb: 'open', href: '/' });
  });

  it('finds documents by title and by text, for everyone in their workspace only, and follows edits and deletion', async () => {
    const owner = await newUser();
    const mate = await teammate(owner, `search-docs-${counter}@example.com`);
    const stranger = await newUser();
    const created = await post(owner, '/v1/documents', { title: 'Hiring plan' });
    const documentId = created.json.data.document_id as string;
    const paragraph = (text: string) => ({ type: 'doc', content: [{ type: 'paragraph', content: [{ type: 'text', text }] }] });
    const saved = await t.call('PATCH', `/v1/documents/${documentId}`, {
      token: owner.access_token, body: { content: paragraph('Interview loop for the platform engineers'), expected_version: created.json.data.version },
    });
    expect(saved.status).toBe(200);

    const byTitle = (await get(mate, '/v1/search?q=hiring')).json.data;
    expect(byTitle).toEqual([expect.objectContaining({
      entity_type: 'document', entity_id: documentId, title: 'Hiring plan', description: 'Interview loop for the platform engineers',
      verb: 'open', href: `/documents/${documentId}`, match_type: 'keyword', status: 'active',
    })]);
    expect(titles(await get(owner, '/v1/search?q=platform%20interview&types=documents'))).toEqual(['document:Hiring plan']);
    expect(titles(await get(owner, '/v1/search?q=platform&types=tasks'))).toEqual([]);
    // A typo of a word deep in the text still finds it, with how alike the corrected word is.
    expect((await get(mate, '/v1/search?q=platfrom')).json.data).toEqual([expect.objectContaining({ entity_id: documentId, similarity: 0.88 })]);
    expect(titles(await get(stranger, '/v1/search?q=hiring'))).toEqual([]);
    expect(titles(await get(stranger, '/v1/search?q=platform'))).toEqual([]);

    await t.call('PATCH', `/v1/documents/${documentId}`, { token: owner.access_token, body: { content: paragraph('Budget for offers'), expected_version: saved.json.data.version } });
    expect(titles(await get(owner, '/v1/search?q=platform'))).toEqual([]);
    expect(titles(await get(owner, '/v1/search?q=offers'))).toEqual(['document:Hiring plan']);
    await t.call('DELETE', `/v1/documents/${documentId}`, { token: owner.access_token });
    expect(titles(await get(owner, '/v1/search?q=hiring'))).toEqual([]);
  });

  it('never finds another workspace’s records, even among many of the same words', async () => {
    const me = await newUser();
    const other = await newUser();
    for (let n = 0; n < 30; n += 1) await post(other, '/v1/tasks', { title: `Migration step ${n}` });
    await post(me, '/v1/tasks', { title: 'Migration checklist' });
    expect(titles(await get(me, '/v1/search?q=migration&limit=5'))).toEqual(['task:Migration checklist']);
    expect(titles(await get(me, '/v1/search?q=migratoin'))).toEqual(['task:Migration checklist']);
  });

  it('answers 400 without q and 401 without a token', async () => {
    const me = await newUser();
    expect((await get(me, '/v1/search')).json.error.code).toBe('BAD_REQUEST');
    expect((await t.call('GET', '/v1/search?q=x')).status).toBe(401);
  });
});

describe('GET /sessions/suggestions', () => {
  it('answers the latest session per distinct intent, newest first, without the current one', async () => {
    const me = await newUser();
    const first = await workOn(me, 'Write report');
    await workOn(me, 'Inbox zero', { user_tags: ['admin'] });
    const again = await workOn(me, 'write report');
    await post(me, '/v1/sessions', { intent_text: 'Running now', source: 'timer' });

    const answer = await get(me, '/v1/sessions/suggestions?limit=10');
    expect(answer.json.data.map((s: { intent_text: string }) => s.intent_text)).toEqual(['write report', 'Inbox zero']);
    expect(answer.json.data[0].session_id).toBe(again);
    expect(answer.json.data[0].session_id).not.toBe(first);
    expect(answer.json.data[1]).toMatchObject({ user_tags: ['admin'], goal_id: null, project_name: null });

    const filtered = await get(me, '/v1/sessions/suggestions?q=REPO&limit=10');
    expect(filtered.json.data.map((s: { intent_text: string }) => s.intent_text)).toEqual(['write report']);
    expect((await get(me, '/v1/sessions/suggestions?q=%25')).json.data).toEqual([]);
  });
});

describe('ranked_for_session', () => {
  it("puts the session's own project first, then the caller's most used ones", async () => {
    const me = await newUser();
    const project = async (name: string) => (await post(me, '/v1/projects', { name })).json.data.project_id as string;
    const alpha = await project('Alpha');
    const beta = await project('Beta');
    const gamma = await project('Gamma');
    await workOn(me, 'One', { project_id: gamma });
    await workOn(me, 'Two', { project_id: gamma });
    await workOn(me, 'Three', { project_id: beta });
    const current = (await post(me, '/v1/sessions', { intent_text: 'Now', source: 'timer', project_id: alpha })).json.data.session_id;

    const names = async (url: string) => (await get(me, url)).json.data.map((p: { name: string }) => p.name);
    expect(await names('/v1/projects?archived=false')).toEqual(['Alpha', 'Beta', 'Gamma']);
    expect(await names(`/v1/projects?archived=false&ranked_for_session=${current}`)).toEqual(['Alpha', 'Gamma', 'Beta']);
    expect((await get(await newUser(), `/v1/projects?ranked_for_session=${current}`)).status).toBe(404);
  });
});

describe('GET /tags', () => {
  it('lists the workspace tags starting with q, most used first', async () => {
    const me = await newUser();
    await workOn(me, 'A', { user_tags: ['backend-api', 'auth'] });
    await workOn(me, 'B', { user_tags: ['backend-api'] });
    await workOn(me, 'C', { user_tags: ['billing'] });
    const names = async (url: string) => (await get(me, url)).json.data.map((tag: { name: string }) => tag.name);
    expect(await names('/v1/tags?q=b&limit=6')).toEqual(['backend-api', 'billing']);
    expect(await names('/v1/tags?q=AU')).toEqual(['auth']);
    expect((await get(me, '/v1/tags?q=b')).json.data[0]).toMatchObject({ tag_id: expect.any(String), name: 'backend-api', use_count: 2 });
  });
});

describe('GET /team/members and /team/activity', () => {
  it("lists the workspace's people and what teammates are working on, hiding busy sessions", async () => {
    const owner = await newUser();
    const mate = await teammate(owner, `search-active-${counter}@example.com`);
    await post(mate, '/v1/sessions', { intent_text: 'Pairing on search', source: 'timer' });

    const members = (await get(owner, '/v1/team/members')).json.data;
    expect(members).toHaveLength(2);
    expect(members[0]).toEqual({ actor_id: expect.any(String), display_name: expect.any(String), email: expect.any(String), role: expect.any(String), avatar_url: null, actor_type: 'user' });

    const activity = (await get(owner, '/v1/team/activity')).json.data;
    expect(activity).toEqual([expect.objectContaining({ actor_id: mate.actor_id, show_session_in_activity: true, active_session: expect.objectContaining({ intent_text: 'Pairing on search' }) })]);

    // The last closed session comes with its project and goal; a busy one keeps its intent to itself.
    const current = (await get(mate, '/v1/sessions?state=active&limit=1')).json.data[0];
    const project = (await post(mate, '/v1/projects', { name: 'Search revamp' })).json.data;
    await t.call('PATCH', `/v1/sessions/${current.session_id}`, { token: mate.access_token, body: { project_id: project.project_id } });
    await post(mate, `/v1/sessions/${current.session_id}/close`, {});
    const closed = (await get(owner, '/v1/team/activity')).json.data[0];
    expect(closed.active_session).toBeNull();
    expect(closed.last_session).toEqual({ session_id: current.session_id, intent_text: 'Pairing on search', closed_at: expect.any(String), project_name: 'Search revamp', goal_title: null });
    const busy = (await post(mate, '/v1/sessions', { intent_text: 'Salary review', source: 'timer', visibility: 'busy' })).json.data;
    await post(mate, `/v1/sessions/${busy.session_id}/close`, {});
    expect((await get(owner, '/v1/team/activity')).json.data[0].last_session).toMatchObject({ session_id: null, intent_text: null });

    // A workspace that keeps session details private shows project and goal only.
    await t.call('PATCH', '/v1/workspaces/me/settings', { token: owner.access_token, body: { show_session_in_activity: false } });
    const open = (await post(mate, '/v1/sessions', { intent_text: 'Open work', source: 'timer' })).json.data;
    await post(mate, `/v1/sessions/${open.session_id}/close`, {});
    const quiet = (await get(owner, '/v1/team/activity')).json.data[0];
    expect(quiet.show_session_in_activity).toBe(false);
    expect(quiet.last_session).toMatchObject({ session_id: null, intent_text: null });
    expect((await get(await newUser(), '/v1/team/activity')).json.data).toEqual([]);
  });
});

describe('POST /feedback', () => {
  it('stores the message, drops the sender when anonymous, and limits each person to five an hour', async () => {
    const address = `search-feedback-${(counter += 1)}@example.com`;
    const me = await t.signIn(address);
    expect((await post(me, '/v1/feedback', { message: 'Love it', page: '/w/x?tab=1', anonymous: false, name: 'Me', email: 'me@example.com' })).status).toBe(201);
    expect((await post(me, '/v1/feedback', { message: 'Secret', anonymous: true })).status).toBe(201);
    const stored = t.app.services.db.prepare('SELECT actor_id, name, message FROM feedback WHERE workspace_id = ? ORDER BY created_at, message').all(me.workspace_id);
    expect(stored).toEqual([{ actor_id: me.actor_id, name: 'Me', message: 'Love it' }, { actor_id: null, name: null, message: 'Secret' }]);

    for (let sent = 2; sent < 5; sent += 1) expect((await post(me, '/v1/feedback', { message: `n${sent}` })).status).toBe(201);
    const limited = await post(me, '/v1/feedback', { message: 'one more' });
    expect([limited.status, limited.json.error.code]).toEqual([429, 'RATE_LIMITED']);
    t.clock.advance(61 * 60 * 1000);
    expect((await post(await t.signIn(address), '/v1/feedback', { message: 'later' })).status).toBe(201);
  });

  it('refuses a blank or too long message', async () => {
    const me = await newUser();
    expect((await post(me, '/v1/feedback', { message: '   ' })).status).toBe(400);
    expect((await post(me, '/v1/feedback', { message: 'x'.repeat(5001) })).status).toBe(400);
  });
});

describe('statusbar_prefs on /me', () => {
  it('is null until saved, then answered as saved; nested values are refused', async () => {
    const me = await newUser();
    expect((await get(me, '/v1/me')).json.data.statusbar_prefs).toBeNull();
    const prefs = { session: false, plate: true, team_sessions: true, clock: false, celebrate_done: 'never', celebrate_done_muted_until: null };
    await t.call('PATCH', '/v1/me', { token: me.access_token, body: { statusbar_prefs: prefs } });
    expect((await get(me, '/v1/me')).json.data.statusbar_prefs).toEqual(prefs);
    const bad = await t.call('PATCH', '/v1/me', { token: me.access_token, body: { statusbar_prefs: { session: { on: true } } } });
    expect(bad.status).toBe(400);
  });
});

describe('GET /search with an embedding model', () => {
  /** A small embedding server: each word adds to the dimension of its meaning, so "automobile" lands near "car". */
  const MEANINGS: Record<string, number> = { car: 0, automobile: 0, vehicle: 0, insurance: 1, policy: 1, loan: 2, invoice: 3, bill: 3, renewal: 4 };
  function fakeEmbeddings() {
    let up = true;
    const server = http.createServer((request, response) => {
      let raw = '';
      request.on('data', (chunk) => (raw += chunk));
      request.on('end', () => {
        if (!up) return void response.writeHead(503).end();
        const { input } = JSON.parse(raw) as { input: string[] };
        const data = input.map((text, index) => {
          const vector = Array<number>(6).fill(0);
          for (const word of text.toLowerCase().match(/[a-z]+/g) ?? []) vector[MEANINGS[word] ?? 5] += 1;
          return { index, embedding: vector };
        });
        response.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify({ data }));
      });
    });
    return { server, stop: () => (up = false) };
  }

  it('adds records close in meaning, marks keyword matches that are also close "both", and falls back to keywords when the model is away', async () => {
    const { server, stop } = fakeEmbeddings();
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    const port = (server.address() as AddressInfo).port;
    const withModel = await startTestApp({ ZOBRIN_SERVER_LLM_BASE_URL: `http://127.0.0.1:${port}/v1`, ZOBRIN_SERVER_LLM_EMBEDDING_MODEL: 'tiny-embed' });
    try {
      const me = await withModel.signIn('semantic@example.com');
      const other = await withModel.signIn('semantic-other@example.com');
      const token = { token: me.access_token };
      await withModel.call('POST', '/v1/tasks', { ...token, body: { title: 'Car insurance renewal' } });
      await withModel.call('POST', '/v1/tasks', { ...token, body: { title: 'Automobile loan' } });
      await withModel.call('POST', '/v1/tasks', { ...token, body: { title: 'Quarterly invoice' } });
      await withModel.call('POST', '/v1/sessions', { token: other.access_token, body: { intent_text: 'Car repair', source: 'timer' } });
      expect(await withModel.app.services.searchEmbeddings!.embedMissing()).toBeGreaterThanOrEqual(4);

      const answer = (await withModel.call('GET', '/v1/search?q=automobile', token)).json;
      expect(answer.meta.semantic).toBe(true);
      const byTitle = Object.fromEntries(answer.data.map((result: { title: string; match_type: string }) => [result.title, result.match_type]));
      expect(byTitle).toEqual({ 'Automobile loan': 'both', 'Car insurance renewal': 'semantic' });
      expect(answer.data.find((result: { title: string }) => result.title === 'Car insurance renewal').similarity).toBeGreaterThan(0.5);

      stop();
      const fallback = (await withModel.call('GET', '/v1/search?q=automobile', token)).json;
      expect(fallback.meta.semantic).toBe(false);
      expect(fallback.data.map((result: { title: string; match_type: string }) => `${result.title}:${result.match_type}`)).toEqual(['Automobile loan:keyword']);
    } finally {
      await withModel.close();
      server.close();
    }
  });
});
