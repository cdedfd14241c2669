import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

// Sessions below run for hours of test-clock time; access tokens must outlive them.
const LONG_TOKENS = { ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' };
let t: TestApp;
beforeAll(async () => {
  t = await startTestApp(LONG_TOKENS);
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`ask-${(counter += 1)}@example.com`);
const call = (tokens: Tokens, method: 'GET' | 'POST' | 'DELETE' | 'PATCH', url: string, body?: unknown) =>
  t.call(method, url, { token: tokens.access_token, ...(body !== undefined ? { body } : {}) });

/** A closed session of `minutes` minutes, starting now on the test clock. */
async function work(tokens: Tokens, intent: string, minutes: number, extra: Record<string, unknown> = {}) {
  const started = await call(tokens, 'POST', '/v1/sessions', { intent_text: intent, source: 'timer', ...extra });
  t.clock.advance(minutes * 60_000);
  await call(tokens, 'POST', `/v1/sessions/${started.json.data.session_id}/close`, {});
  t.clock.advance(60_000);
  return started.json.data.session_id as string;
}

interface StreamEvent {
  event: string;
  data: any;
}

/** Parses an event-stream body and checks it is exactly the blocks it holds, nothing more. */
function eventsOf(body: string): StreamEvent[] {
  const events = body.split('\n\n').filter(Boolean).map((block) => {
    const [eventLine, dataLine, ...rest] = block.split('\n');
    expect(rest).toEqual([]);
    return { event: eventLine!.replace(/^event: /, ''), data: JSON.parse(dataLine!.replace(/^data: /, '')) };
  });
  expect(body).toBe(events.map(({ event, data }) => `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`).join(''));
  return events;
}

async function ask(tokens: Tokens, text: string, conversationId: string | null = null, app: TestApp = t, refs: unknown[] = []) {
  const response = await app.app.inject({
    method: 'POST',
    url: '/v1/ask/messages',
    headers: { authorization: `Bearer ${tokens.access_token}`, accept: 'text/event-stream', 'content-type': 'application/json' },
    payload: { text, conversation_id: conversationId, refs },
  });
  return { status: response.statusCode, headers: response.headers, body: response.body };
}

describe('POST /ask/messages with the built-in planner', () => {
  it('answers the time spent on a goal this week with the exact minutes, a link, and the framing of the stream', async () => {
    const me = await newUser();
    const goal = (await call(me, 'POST', '/v1/goals', { title: 'Launch v2' })).json.data;
    await work(me, 'Write launch notes', 50, { goal_id: goal.goal_id });
    await work(me, 'Launch checklist', 25, { goal_id: goal.goal_id });
    await work(me, 'Inbox', 40);

    const answer = await ask(me, 'How much time did I spend on Launch v2 this week?');
    expect(answer.status).toBe(200);
    expect(answer.headers['content-type']).toBe('text/event-stream; charset=utf-8');
    const events = eventsOf(answer.body);
    expect(events.map((e) => e.event)).toEqual(['user_message', 'tool_result', 'assistant_message', 'done']);
    const [user, tool, assistant, done] = events as [StreamEvent, StreamEvent, StreamEvent, StreamEvent];
    expect(tool.data).toMatchObject({ tool_name: 'time_spent', is_suggestion: false, output: { total_minutes: 75, session_count: 2 } });
    expect(assistant.data.finish).toBe('EndTurn');
    expect(assistant.data.usage).toEqual({ input_tokens: 0, output_tokens: 0, cache_read_tokens: 0, cache_write_tokens: 0 });
    expect(assistant.data.blocks[0]).toEqual({ type: 'tool_use', id: tool.data.tool_use_id, name: 'time_spent', input: { period: 'this_week', subject: 'launch v2' } });
    expect(assistant.data.blocks[1].text).toContain(`**1h 15m** on [Launch v2](zobrin://goal/${goal.goal_id}) this week`);
    expect(done.data).toEqual({ conversation_id: user.data.conversation_id });

    const stored = await call(me, 'GET', `/v1/ask/conversations/${user.data.conversation_id}/messages`);
    expect(stored.json.data.map((m: { role: string }) => m.role)).toEqual(['user', 'tool', 'assistant']);
    expect(stored.json.data[0]).toMatchObject({ message_id: user.data.message_id, text: 'How much time did I spend on Launch v2 this week?', status: 'complete' });
    const list = await call(me, 'GET', '/v1/ask/conversations');
    expect(list.json.data).toEqual([expect.objectContaining({ conversation_id: user.data.conversation_id, title: 'How much time did I spend on Launch v2 this week?' })]);
  });

  it('says plainly that it does not understand, and continues the same conversation', async () => {
    const me = await newUser();
    const first = eventsOf((await ask(me, "What's on my plate today?")).body);
    const conversationId = first[0]!.data.conversation_id;
    const second = eventsOf((await ask(me, 'Write me a poem about the sea', conversationId)).body);
    expect(second[0]!.data.conversation_id).toBe(conversationId);
    expect(second.map((e) => e.event)).toEqual(['user_message', 'assistant_message', 'done']);
    expect(second[1]!.data.blocks).toEqual([{ type: 'text', text: expect.stringMatching(/^I didn't understand that question\./) }]);
  });

  it('lists open and stalled tasks, the plate, and who knows a topic without showing busy sessions', async () => {
    const me = await newUser();
    const old = (await call(me, 'POST', '/v1/tasks', { title: 'Old report' })).json.data;
    t.app.services.db.prepare('UPDATE tasks SET updated_at = ? WHERE task_id = ?').run('2026-01-01T00:00:00.000Z', old.task_id);
    await call(me, 'POST', '/v1/tasks', { title: 'Fresh report' });
    await call(me, 'POST', '/v1/plate', { entity_type: 'note', title: 'Call the bank' });
    await work(me, 'Kubernetes upgrade', 30);
    await work(me, 'Kubernetes secrets', 30, { visibility: 'busy' });

    const toolOutput = async (question: string) => eventsOf((await ask(me, question)).body).find((e) => e.event === 'tool_result')!.data.output;
    expect((await toolOutput('What are my open tasks?')).tasks.map((task: { title: string }) => task.title).sort()).toEqual(['Fresh report', 'Old report']);
    expect((await toolOutput('Which tasks are stalled?')).tasks.map((task: { title: string }) => task.title)).toEqual(['Old report']);
    expect((await toolOutput("What's on my plate today?")).items.map((item: { title: string }) => item.title)).toEqual(['Call the bank']);
    const knowers = (await toolOutput('Who knows kubernetes?')).people;
    expect(knowers).toEqual([expect.objectContaining({ actor_id: me.actor_id, session_count: 2 })]);
  });

  it('refuses bad input and other people’s conversations before streaming', async () => {
    const me = await newUser();
    const other = await newUser();
    const conversationId = eventsOf((await ask(me, 'hello')).body)[0]!.data.conversation_id;
    expect((await call(other, 'POST', '/v1/ask/messages', { text: 'hi', conversation_id: conversationId })).json.error.code).toBe('NOT_FOUND');
    expect((await call(other, 'GET', `/v1/ask/conversations/${conversationId}/messages`)).status).toBe(404);
    expect((await call(me, 'POST', '/v1/ask/messages', { text: '' })).status).toBe(400);
    expect((await call(me, 'POST', '/v1/ask/messages', { text: 'hi', surprise: 1 })).status).toBe(400);
  });
});

describe('suggestions, deletion and archiving', () => {
  it('applies a proposed task and a status change for real, and dismisses without changing anything', async () => {
    const me = await newUser();
    const created = eventsOf((await ask(me, 'Create a task to review the PR')).body).find((e) => e.event === 'tool_result')!.data;
    expect(created).toMatchObject({ tool_name: 'suggest_task', is_suggestion: true, output: { kind: 'create_task', payload: { changes: [{ field: 'title', after: 'review the PR' }] } } });
    const applied = await call(me, 'POST', `/v1/ask/suggestions/${created.message_id}/apply`, {});
    expect(applied.json.data).toMatchObject({ suggestion_state: 'applied', label: 'Create task' });
    const task = (await call(me, 'GET', `/v1/tasks/${applied.json.data.entity_id}`)).json.data;
    expect(task).toMatchObject({ title: 'review the PR', status: 'pending' });
    expect((await call(me, 'POST', `/v1/ask/suggestions/${created.message_id}/apply`, {})).status).toBe(409);

    const update = eventsOf((await ask(me, 'Mark the review the PR as done')).body).find((e) => e.event === 'tool_result')!.data;
    expect(update.output).toMatchObject({ kind: 'update_task', entity_id: task.task_id, payload: { changes: [{ field: 'status', before: 'Pending', after: 'Done' }] } });
    await call(me, 'POST', `/v1/ask/suggestions/${update.message_id}/apply`, {});
    expect((await call(me, 'GET', `/v1/tasks/${task.task_id}`)).json.data.status).toBe('done');

    const other = eventsOf((await ask(me, 'Create a task to never happen')).body).find((e) => e.event === 'tool_result')!.data;
    expect((await call(me, 'POST', `/v1/ask/suggestions/${other.message_id}/dismiss`, {})).json.data.suggestion_state).toBe('dismissed');
    const titles = (await call(me, 'GET', '/v1/tasks')).json.data.map((row: { title: string }) => row.title);
    expect(titles).not.toContain('never happen');
    const stranger = await newUser();
    expect((await call(stranger, 'POST', `/v1/ask/suggestions/${other.message_id}/apply`, {})).status).toBe(404);
  });

  it('answers an assignment to an ambiguous name with candidates, and one to a tagged teammate with a proposal that assigns for real', async () => {
    const me = await newUser();
    const named = async (tokens: Tokens, name: string) => (await call(tokens, 'PATCH', '/v1/me', { display_name: name }), tokens);
    const join = async (email: string, name: string) => {
      const mate = await t.signIn(email);
      await call(me, 'POST', '/v1/team/invites', { email, role: 'member' });
      const mail = t.app.services.outbox.listFor(email, 5).find((m) => m.subject.includes('invited'))!;
      await call(mate, 'POST', '/v1/team/invites/accept', { token: decodeURIComponent(/token=(\S+)/.exec(mail.body)![1]!) });
      return named((await call(mate, 'POST', '/v1/auth/switch-workspace', { workspace_id: me.workspace_id })).json, name);
    };
    const perez = await join(`ask-perez-${counter}@example.com`, 'Ana Pérez');
    const gomez = await join(`ask-gomez-${counter}@example.com`, 'Ana Gómez');
    await join(`ask-bob-${counter}@example.com`, 'Bob Stone');
    const task = (await call(me, 'POST', '/v1/tasks', { title: 'Fix the login bug' })).json.data;
    await call(gomez, 'POST', '/v1/tasks', { title: 'Review invoices', assignee_id: gomez.actor_id });

    const ambiguous = eventsOf((await ask(me, 'Assign the login bug to Ana')).body);
    const listed = ambiguous.find((e) => e.event === 'tool_result')!.data;
    expect(listed).toMatchObject({ tool_name: 'suggest_candidates', is_suggestion: false, output: { name: 'ana', resolved_actor_id: null } });
    expect(listed.output.candidates.map((c: { display_name: string }) => c.display_name).sort()).toEqual(['Ana Gómez', 'Ana Pérez']);
    for (const candidate of listed.output.candidates) {
      expect(candidate).toEqual({ actor_id: expect.any(String), display_name: expect.any(String), score: expect.any(Number), reasons: expect.arrayContaining(['Name matches “ana”']) });
    }
    // Same name match: the one without open tasks ranks first.
    expect(listed.output.candidates[0].actor_id).toBe(perez.actor_id);
    const reply = ambiguous.find((e) => e.event === 'assistant_message')!.data;
    expect(reply.blocks[0]).toMatchObject({ type: 'tool_use', id: listed.tool_use_id, name: 'suggest_candidates' });
    expect(reply.blocks[1].text).toContain('could be more than one person');
    expect(ambiguous.filter((e) => e.event === 'tool_result')).toHaveLength(1);

    const perezRef = { type: 'user', id: perez.actor_id, label: 'Ana Pérez', handle: 'ana-pérez' };
    const tagged = eventsOf((await ask(me, 'Assign the login bug to @ana-pérez', null, t, [perezRef])).body);
    const proposal = tagged.filter((e) => e.event === 'tool_result').at(-1)!.data;
    expect(proposal).toMatchObject({
      tool_name: 'suggest_task_assignee', is_suggestion: true,
      output: { kind: 'update_task', entity_id: task.task_id, payload: { changes: [{ field: 'assignee_actor_id', before: expect.anything(), after: 'Ana Pérez' }], assignee_actor_id: perez.actor_id } },
    });
    // The look-up that settled the name is stored, but the reply shows only the proposal.
    expect(tagged.find((e) => e.event === 'assistant_message')!.data.blocks.map((b: { name?: string }) => b.name ?? 'text')).toEqual(['suggest_task_assignee', 'text']);
    expect((await call(me, 'POST', `/v1/ask/suggestions/${proposal.message_id}/apply`, {})).json.data).toMatchObject({ suggestion_state: 'applied', label: 'Update task' });
    expect((await call(me, 'GET', `/v1/tasks/${task.task_id}`)).json.data.assignee_id).toBe(perez.actor_id);

    // A name only one teammate answers to needs no tag; a tag sent with someone outside the workspace is not taken on trust.
    const whole = eventsOf((await ask(me, 'Assign the login bug to Bob')).body).filter((e) => e.event === 'tool_result').at(-1)!.data;
    expect(whole).toMatchObject({ tool_name: 'suggest_task_assignee', output: { payload: { changes: [{ before: 'Ana Pérez', after: 'Bob Stone' }] } } });
    const outsider = await named(await newUser(), 'Zed Outside');
    const forged = eventsOf((await ask(me, 'Assign the login bug to @zed', null, t, [{ type: 'user', id: outsider.actor_id, label: 'Zed Outside', handle: 'zed' }])).body);
    expect(forged.filter((e) => e.event === 'tool_result').map((e) => [e.data.tool_name, e.data.output.candidates])).toEqual([['suggest_candidates', []]]);
    // A handle the names do not give away is settled by the reference alone.
    const byHandle = eventsOf((await ask(me, 'Assign the login bug to @ap', null, t, [{ ...perezRef, handle: 'ap' }])).body);
    expect(byHandle.filter((e) => e.event === 'tool_result').at(-1)!.data.output.payload).toMatchObject({ assignee_actor_id: perez.actor_id });
  });

  it('deletes a message and archives a conversation', async () => {
    const me = await newUser();
    const events = eventsOf((await ask(me, 'What are my open tasks?')).body);
    const conversationId = events[0]!.data.conversation_id;
    expect((await call(me, 'DELETE', `/v1/ask/conversations/${conversationId}/messages/${events[0]!.data.message_id}`)).status).toBe(204);
    expect((await call(me, 'GET', `/v1/ask/conversations/${conversationId}/messages`)).json.data.map((m: { role: string }) => m.role)).toEqual(['tool', 'assistant']);
    expect((await call(me, 'DELETE', `/v1/ask/conversations/${conversationId}`)).status).toBe(204);
    expect((await call(me, 'GET', '/v1/ask/conversations')).json.data).toEqual([]);
    expect((await call(me, 'GET', `/v1/ask/conversations/${conversationId}/messages`)).status).toBe(404);
  });
});

describe('POST /ask/feedback', () => {
  it('stores a report, drops the transcript when not shared, and answers RATE_LIMITED past ten an hour', async () => {
    const me = await newUser();
    const options = await call(me, 'GET', '/v1/ask/feedback/options');
    expect(options.json.data.kinds.map((kind: { kind: string }) => kind.kind)).toEqual(['wrong_answer', 'no_answer', 'error']);
    expect((await call(me, 'POST', '/v1/ask/feedback', { kind: 'error', surface: 'ask_chat', share_transcript: false })).status).toBe(400);
    for (let i = 0; i < 10; i += 1) {
      const sent = await call(me, 'POST', '/v1/ask/feedback', { kind: 'wrong_answer', surface: 'ask_chat', question: 'q', answer: 'a', share_transcript: false, details: 'wrong total' });
      expect(sent.status).toBe(201);
    }
    const refused = await call(me, 'POST', '/v1/ask/feedback', { kind: 'no_answer', surface: 'ask_chat', share_transcript: true });
    expect(refused.status).toBe(429);
    expect(refused.json.error.code).toBe('RATE_LIMITED');
    const rows = t.app.services.db.prepare('SELECT question, answer, details FROM ask_feedback WHERE actor_id = ?').all(me.actor_id);
    expect(rows[0]).toEqual({ question: null, answer: null, details: 'wrong total' });
  });
});

describe('with an OpenAI-compatible language model', () => {
  type Chunk = Record<string, unknown>;
  /** A small model server that answers its n-th completion request with `turns[n]`, given the request body. */
  function scriptedModel(turns: Array<(body: any) => Chunk[]>) {
    const requests: any[] = [];
    const server = http.createServer((request, response) => {
      let raw = '';
      request.on('data', (chunk) => (raw += chunk));
      request.on('end', () => {
        const body = JSON.parse(raw);
        requests.push({ url: request.url, auth: request.headers.authorization, body });
        response.writeHead(200, { 'content-type': 'text/event-stream' });
        for (const chunk of turns[requests.length - 1]!(body)) response.write(`data: ${JSON.stringify(chunk)}\n\n`);
        response.end('data: [DONE]\n\n');
      });
    });
    return { server, requests };
  }
  const toolCall = (id: string, name: string, args: unknown): Chunk => ({
    choices: [{ delta: { tool_calls: [{ index: 0, id, function: { name, arguments: JSON.stringify(args) } }] }, finish_reason: 'tool_calls' }],
  });
  const say = (text: string): Chunk => ({ choices: [{ delta: { content: text }, finish_reason: 'stop' }] });
  /** What the last tool returned, as the model is shown it. */
  const lastToolOutput = (body: any) => JSON.parse(body.messages.filter((m: { role: string }) => m.role === 'tool').at(-1).content);

  async function withScriptedModel(turns: Array<(body: any) => Chunk[]>, run: (app: TestApp, requests: any[]) => Promise<void>) {
    const { server, requests } = scriptedModel(turns);
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    const port = (server.address() as AddressInfo).port;
    const app = await startTestApp({ ...LONG_TOKENS, ZOBRIN_SERVER_LLM_BASE_URL: `http://127.0.0.1:${port}/v1`, ZOBRIN_SERVER_LLM_API_KEY: 'local-key', ZOBRIN_SERVER_LLM_CHAT_MODEL: 'tiny' });
    try {
      await run(app, requests);
    } finally {
      await app.close();
      server.close();
    }
  }

  it('drives a tool call end to end and stores what the model wrote', async () => {
    const turns = [
      () => [
        { choices: [{ delta: { tool_calls: [{ index: 0, id: 'call_1', function: { name: 'time_spent', arguments: '{"period":"this_' } }] } }] },
        { choices: [{ delta: { tool_calls: [{ index: 0, function: { arguments: 'week","subject":"Atlas"}' } }] }, finish_reason: 'tool_calls' }] },
      ],
      (body: any) => [
        { choices: [{ delta: { content: `You spent ${lastToolOutput(body).total_minutes} minutes ` } }] },
        { choices: [{ delta: { content: 'on [Atlas](zobrin://project/x).' }, finish_reason: 'stop' }] },
        { choices: [], usage: { prompt_tokens: 120, completion_tokens: 12 } },
      ],
    ];
    await withScriptedModel(turns, async (withModel, requests) => {
      const me = await withModel.signIn('model-user@example.com');
      const project = (await withModel.call('POST', '/v1/projects', { token: me.access_token, body: { name: 'Atlas' } })).json.data;
      const started = await withModel.call('POST', '/v1/sessions', { token: me.access_token, body: { intent_text: 'Atlas API', source: 'timer', project_id: project.project_id } });
      withModel.clock.advance(42 * 60_000);
      await withModel.call('POST', `/v1/sessions/${started.json.data.session_id}/close`, { token: me.access_token, body: {} });

      const events = eventsOf((await ask(me, 'time on atlas?', null, withModel)).body);
      expect(events.map((e) => e.event)).toEqual(['user_message', 'tool_result', 'assistant_message', 'done']);
      expect(events[1]!.data).toMatchObject({ tool_name: 'time_spent', tool_use_id: 'call_1', output: { total_minutes: 42, match: { kind: 'project', name: 'Atlas' } } });
      expect(events[2]!.data).toMatchObject({
        finish: 'EndTurn',
        usage: { input_tokens: 120, output_tokens: 12 },
        blocks: [
          { type: 'tool_use', id: 'call_1', name: 'time_spent', input: { period: 'this_week', subject: 'Atlas' } },
          { type: 'text', text: 'You spent 42 minutes on [Atlas](zobrin://project/x).' },
        ],
      });
      expect(requests).toHaveLength(2);
      expect(requests[0]).toMatchObject({ url: '/v1/chat/completions', auth: 'Bearer local-key', body: { model: 'tiny', stream: true } });
      expect(requests[0].body.tools.map((tool: { function: { name: string } }) => tool.function.name)).toContain('who_knows');
    });
  });

  it('lets the model ask which teammate is meant, then propose the assignment that applies for real', async () => {
    let candidates: Array<{ actor_id: string; display_name: string }> = [];
    const turns = [
      // An ambiguous name: the proposal is refused, so the model looks the name up and asks.
      () => [toolCall('call_a', 'suggest_task_assignee', { task: 'login bug', assignee: 'Ana' })],
      () => [toolCall('call_b', 'suggest_candidates', { name: 'Ana' })],
      (body: any) => {
        candidates = lastToolOutput(body).candidates;
        return [say(`Which Ana do you mean: ${candidates.map((c) => c.display_name).join(' or ')}?`)];
      },
      // The answer names one of them: the model proposes with that candidate's id.
      (body: any) => [toolCall('call_c', 'suggest_task_assignee', {
        task: 'login bug',
        assignee: candidates.find((c) => body.messages.at(-1).content.includes(c.display_name))!.actor_id,
      })],
      () => [say('Here is the change to apply.')],
    ];
    await withScriptedModel(turns, async (withModel, requests) => {
      const me = await withModel.signIn('model-owner@example.com');
      const teammate = async (email: string, name: string) => {
        const mate = await withModel.signIn(email);
        await withModel.call('POST', '/v1/team/invites', { token: me.access_token, body: { email, role: 'member' } });
        const mail = withModel.app.services.outbox.listFor(email, 5).find((m) => m.subject.includes('invited'))!;
        await withModel.call('POST', '/v1/team/invites/accept', { token: mate.access_token, body: { token: decodeURIComponent(/token=(\S+)/.exec(mail.body)![1]!) } });
        const joined = (await withModel.call('POST', '/v1/auth/switch-workspace', { token: mate.access_token, body: { workspace_id: me.workspace_id } })).json as Tokens;
        await withModel.call('PATCH', '/v1/me', { token: joined.access_token, body: { display_name: name } });
        return joined;
      };
      const perez = await teammate('model-perez@example.com', 'Ana Pérez');
      await teammate('model-gomez@example.com', 'Ana Gómez');
      const task = (await withModel.call('POST', '/v1/tasks', { token: me.access_token, body: { title: 'Fix the login bug' } })).json.data;

      const first = eventsOf((await ask(me, 'Assign the login bug to Ana', null, withModel)).body);
      expect(first.map((e) => e.event)).toEqual(['user_message', 'tool_result', 'tool_result', 'assistant_message', 'done']);
      expect(first[1]!.data).toMatchObject({ tool_name: 'suggest_task_assignee', is_suggestion: false, output: { error: 'No one in the workspace is clearly “Ana”' } });
      expect(first[2]!.data).toMatchObject({ tool_name: 'suggest_candidates', tool_use_id: 'call_b', is_suggestion: false });
      expect(first[2]!.data.output.candidates.map((c: { display_name: string }) => c.display_name).sort()).toEqual(['Ana Gómez', 'Ana Pérez']);
      expect(first[3]!.data.blocks.map((b: { type: string; name?: string }) => b.name ?? b.type)).toEqual(['suggest_task_assignee', 'suggest_candidates', 'text']);
      expect(first[3]!.data.blocks[2].text).toMatch(/^Which Ana do you mean: Ana (Pérez|Gómez) or Ana (Pérez|Gómez)\?$/);
      // The model was shown the refusal before it looked the name up.
      expect(lastToolOutput(requests[1].body)).toEqual({ error: 'No one in the workspace is clearly “Ana”' });

      const conversationId = first[0]!.data.conversation_id;
      const second = eventsOf((await ask(me, 'Ana Pérez', conversationId, withModel)).body);
      const proposal = second.find((e) => e.event === 'tool_result')!.data;
      expect(proposal).toMatchObject({
        tool_name: 'suggest_task_assignee', is_suggestion: true,
        output: { entity_id: task.task_id, payload: { changes: [{ field: 'assignee_actor_id', before: expect.any(String), after: 'Ana Pérez' }], assignee_actor_id: perez.actor_id } },
      });
      // The second question carried the conversation so far, the model's question included.
      expect(requests[3].body.messages.map((m: { role: string }) => m.role)).toEqual(['system', 'user', 'assistant', 'user']);
      expect((await withModel.call('POST', `/v1/ask/suggestions/${proposal.message_id}/apply`, { token: me.access_token, body: {} })).json.data).toMatchObject({ suggestion_state: 'applied' });
      expect((await withModel.call('GET', `/v1/tasks/${task.task_id}`, { token: me.access_token })).json.data.assignee_id).toBe(perez.actor_id);
    });
  });

  it('reports an unreachable model as an error event after the question was stored', async () => {
    const withModel = await startTestApp({ ZOBRIN_SERVER_LLM_BASE_URL: 'http://127.0.0.1:9/v1' });
    try {
      const me = await withModel.signIn('model-down@example.com');
      const events = eventsOf((await ask(me, 'hello?', null, withModel)).body);
      expect(events.map((e) => e.event)).toEqual(['user_message', 'error', 'done']);
      expect(events[1]!.data.message).toMatch(/could not be reached/);
    } finally {
      await withModel.close();
    }
  });
});
