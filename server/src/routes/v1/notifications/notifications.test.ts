import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
let address: string;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  address = await t.app.listen({ port: 0, host: '127.0.0.1' });
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`notifications-${(counter += 1)}@example.com`);
const notify = (tokens: Tokens, type: string, payload: Record<string, unknown> = {}) =>
  t.app.services.notificationsService.notify(tokens.actor_id, type, payload);
const list = async (tokens: Tokens) => (await t.call('GET', '/v1/notifications?limit=50', { token: tokens.access_token })).json.data;

async function ticketFor(tokens: Tokens): Promise<string> {
  const answer = await t.call('POST', '/v1/notifications/stream-ticket', { token: tokens.access_token, body: {} });
  expect(answer.status).toBe(200);
  return answer.json.data.ticket;
}

/** Opens the stream and collects its text until `until` shows up. */
async function readStream(url: string, until: string, whileOpen: () => void | Promise<void> = () => {}): Promise<string> {
  const controller = new AbortController();
  try {
    const response = await fetch(url, { signal: controller.signal });
    expect(response.status).toBe(200);
    const reader = response.body!.getReader();
    let text = new TextDecoder().decode((await reader.read()).value);
    await whileOpen();
    while (!text.includes(until)) text += new TextDecoder().decode((await reader.read()).value);
    return text;
  } finally {
    controller.abort();
  }
}

describe('GET /notifications', () => {
  it('lists the caller’s notifications newest first, and only theirs', async () => {
    const [me, other] = [await newUser(), await newUser()];
    notify(me, 'welcome', { headline: 'Hi' });
    t.clock.advance(1000);
    notify(me, 'session_comment', { commenter_name: 'Ana' });
    notify(other, 'welcome');
    const items = await list(me);
    expect(items.map((n: { type: string }) => n.type)).toEqual(['session_comment', 'welcome']);
    expect(items[0]).toMatchObject({ payload: { commenter_name: 'Ana' }, read_at: null });
  });

  it('stores nothing for an event the member switched off, and applies the default row', async () => {
    const me = await newUser();
    await t.call('PATCH', '/v1/me/notification-preferences', { token: me.access_token, body: { event_type: '*', in_app: false } });
    await t.call('PATCH', '/v1/me/notification-preferences', { token: me.access_token, body: { event_type: 'reminder.due', in_app: true } });
    notify(me, 'session_comment');
    notify(me, 'reminder.due');
    expect((await list(me)).map((n: { type: string }) => n.type)).toEqual(['reminder.due']);
  });
});

describe('marking read', () => {
  it('marks one, then all, and refuses another member’s notification', async () => {
    const [me, other] = [await newUser(), await newUser()];
    const first = notify(me, 'welcome')!;
    notify(me, 'session_reaction');
    const foreign = notify(other, 'welcome')!;
    const read = await t.call('PATCH', `/v1/notifications/${first.notification_id}/read`, { token: me.access_token });
    expect(read.json.data.read_at).not.toBeNull();
    expect((await t.call('PATCH', `/v1/notifications/${foreign.notification_id}/read`, { token: me.access_token })).status).toBe(404);
    const all = await t.call('POST', '/v1/notifications/read-all', { token: me.access_token, body: {} });
    expect(all.json.data.updated).toBe(1);
    expect((await list(me)).every((n: { read_at: string | null }) => n.read_at !== null)).toBe(true);
    expect((await list(other))[0].read_at).toBeNull();
  });
});

describe('GET /notifications/stream', () => {
  it('opens with a stream ticket and delivers the member’s new notifications', async () => {
    const [me, other] = [await newUser(), await newUser()];
    const ticket = await ticketFor(me);
    const text = await readStream(`${address}/v1/notifications/stream?token=${encodeURIComponent(ticket)}`, 'event: notification', () => {
      notify(other, 'session_comment', { commenter_name: 'Not for me' });
      notify(me, 'session_comment', { commenter_name: 'Ana' });
    });
    expect(text).toContain('"commenter_name":"Ana"');
    expect(text).not.toContain('Not for me');
  });

  it('refuses an access token in the address, a used ticket, an expired ticket and no credential', async () => {
    const me = await newUser();
    const url = (token: string) => `${address}/v1/notifications/stream?token=${encodeURIComponent(token)}`;
    expect((await fetch(`${address}/v1/notifications/stream`)).status).toBe(401);
    expect((await fetch(url(me.access_token))).status).toBe(401);

    const ticket = await ticketFor(me);
    await readStream(url(ticket), ': connected');
    expect((await fetch(url(ticket))).status).toBe(401);

    const late = await ticketFor(me);
    t.clock.advance(61_000);
    expect((await fetch(url(late))).status).toBe(401);
  });

  it('refuses a ticket request without a bearer token', async () => {
    expect((await t.call('POST', '/v1/notifications/stream-ticket', { body: {} })).status).toBe(401);
  });

  it('never writes the ticket to the log', async () => {
    const lines: string[] = [];
    const { PassThrough } = await import('node:stream');
    const logStream = new PassThrough();
    logStream.on('data', (chunk: Buffer) => lines.push(chunk.toString()));
    const logged = await startTestApp({ ZOBRIN_SERVER_LOG_LEVEL: 'info' }, logStream);
    try {
      const tokens = await logged.signIn('ticket-log@example.com');
      const ticket = (await logged.call('POST', '/v1/notifications/stream-ticket', { token: tokens.access_token, body: {} })).json.data.ticket;
      await logged.call('GET', `/v1/notifications/stream?token=not-a-ticket-${ticket.slice(4, 12)}`);
      const origin = await logged.app.listen({ port: 0, host: '127.0.0.1' });
      const controller = new AbortController();
      const response = await fetch(`${origin}/v1/notifications/stream?token=${encodeURIComponent(ticket)}`, { signal: controller.signal });
      expect(response.status).toBe(200);
      controller.abort();
      const log = lines.join('');
      expect(log).toContain('/v1/notifications/stream?token=[redacted]');
      expect(log).not.toContain(ticket);
    } finally {
      await logged.close();
    }
  });
});

describe('silent mode', () => {
  it('stores notifications already read and does not push them while silent', async () => {
    const me = await newUser();
    await t.call('POST', '/v1/me/dnd', { token: me.access_token, body: { minutes: 30 } });
    const silenced = notify(me, 'session_comment')!;
    expect(silenced.read_at).not.toBeNull();
    const ticket = await ticketFor(me);
    const text = await readStream(`${address}/v1/notifications/stream?token=${encodeURIComponent(ticket)}`, 'event: notification', async () => {
      notify(me, 'session_reaction', { emoji: 'quiet' });
      await t.call('POST', '/v1/me/dnd', { token: me.access_token, body: { minutes: null } });
      notify(me, 'session_reaction', { emoji: 'loud' });
    });
    expect(text).toContain('loud');
    expect(text).not.toContain('quiet');
  });
});

describe('/me/dnd', () => {
  it('reports silent mode for the chosen minutes, ends it with null, and refuses nonsense', async () => {
    const me = await newUser();
    const set = await t.call('POST', '/v1/me/dnd', { token: me.access_token, body: { minutes: 60 } });
    expect(set.json.data).toEqual({ active: true, dnd_until: new Date(t.clock.now() + 3_600_000).toISOString() });
    t.clock.advance(3_600_001);
    expect((await t.call('GET', '/v1/me/dnd', { token: me.access_token })).json.data).toEqual({ active: false, dnd_until: null });
    for (const minutes of [0, -5, 'ten', 10_000]) {
      const bad = await t.call('POST', '/v1/me/dnd', { token: me.access_token, body: { minutes } });
      expect(bad.status).toBe(400);
      expect(bad.json.error.code).toBe('BAD_REQUEST');
    }
  });
});

describe('/me/notification-preferences', () => {
  it('stores changed members over the defaults and lists the rows', async () => {
    const me = await newUser();
    const patched = await t.call('PATCH', '/v1/me/notification-preferences', {
      token: me.access_token,
      body: { event_type: 'session_comment', sound_id: 'bell' },
    });
    expect(patched.json.data).toEqual({ event_type: 'session_comment', enabled: true, in_app: true, email: false, push: false, sound: true, sound_id: 'bell' });
    await t.call('PATCH', '/v1/me/notification-preferences', { token: me.access_token, body: { event_type: 'session_comment', sound: false } });
    const listed = (await t.call('GET', '/v1/me/notification-preferences', { token: me.access_token })).json.data;
    expect(listed).toEqual([expect.objectContaining({ event_type: 'session_comment', sound: false, sound_id: 'bell' })]);
    const bad = await t.call('PATCH', '/v1/me/notification-preferences', { token: me.access_token, body: { event_type: 'x', volume: 3 } });
    expect(bad.status).toBe(400);
  });
});
