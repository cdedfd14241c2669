import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildApp } from '../../../app.js';
import { loadConfig } from '../../../infra/config.js';
import { startTestApp, TestClock, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
});
afterAll(() => t.close());

const MINUTE = 60_000;
let counter = 0;
const newUser = () => t.signIn(`reminders-${(counter += 1)}@example.com`);
const inMinutes = (minutes: number) => new Date(t.clock.now() + minutes * MINUTE).toISOString();

async function plateItem(tokens: Tokens, title: string) {
  return (await t.call('POST', '/v1/plate', { token: tokens.access_token, body: { entity_type: 'note', title } })).json.data;
}

async function remind(tokens: Tokens, requestBody: Record<string, unknown>) {
  return t.call('POST', '/v1/reminders', { token: tokens.access_token, body: requestBody });
}

describe('POST /reminders', () => {
  it('sets a reminder on the caller’s plate item with its title', async () => {
    const me = await newUser();
    const item = await plateItem(me, 'Send the invoice');
    const answer = await remind(me, { entity_type: 'plate_item', entity_id: item.plate_item_id, remind_at: inMinutes(20) });
    expect(answer.status).toBe(201);
    expect(answer.json.data).toMatchObject({ entity_type: 'plate_item', entity_title: 'Send the invoice', status: 'pending', note: null });
  });

  it('refuses unknown items, another member’s items and malformed input', async () => {
    const [me, other] = [await newUser(), await newUser()];
    const foreign = await plateItem(other, 'Theirs');
    const missing = await remind(me, { entity_type: 'session', entity_id: 'ses_nope', remind_at: inMinutes(5) });
    expect(missing.status).toBe(404);
    expect((await remind(me, { entity_type: 'plate_item', entity_id: foreign.plate_item_id, remind_at: inMinutes(5) })).status).toBe(404);
    const badTime = await remind(me, { entity_type: 'task', entity_id: 'x', remind_at: 'tomorrow' });
    expect(badTime.status).toBe(400);
    expect(badTime.json.error).toEqual({ code: 'BAD_REQUEST', message: 'remind_at must be a date and time' });
    for (const requestBody of [{ entity_type: 'goal', entity_id: 'x', remind_at: inMinutes(5) }, { entity_type: 'task', entity_id: 'x' }]) {
      const bad = await remind(me, requestBody);
      expect(bad.status).toBe(400);
      expect(bad.json.error.code).toBe('BAD_REQUEST');
    }
  });
});

describe('GET and DELETE /reminders', () => {
  it('lists by status and removes only the caller’s own, with its job', async () => {
    const [me, other] = [await newUser(), await newUser()];
    const item = await plateItem(me, 'Call back');
    const soon = (await remind(me, { entity_type: 'plate_item', entity_id: item.plate_item_id, remind_at: inMinutes(1) })).json.data;
    const later = (await remind(me, { entity_type: 'plate_item', entity_id: item.plate_item_id, remind_at: inMinutes(60) })).json.data;
    t.clock.advance(2 * MINUTE);
    await t.app.services.jobs.runDue();
    const statuses = async (status: string) =>
      (await t.call('GET', `/v1/reminders?status=${status}`, { token: me.access_token })).json.data.map((r: { reminder_id: string }) => r.reminder_id);
    expect(await statuses('fired')).toEqual([soon.reminder_id]);
    expect(await statuses('all')).toEqual([soon.reminder_id, later.reminder_id]);
    expect((await t.call('DELETE', `/v1/reminders/${later.reminder_id}`, { token: other.access_token })).status).toBe(404);
    expect((await t.call('DELETE', `/v1/reminders/${later.reminder_id}`, { token: me.access_token })).status).toBe(204);
    expect(await statuses('all')).toEqual([soon.reminder_id]);
    t.clock.advance(2 * 60 * MINUTE);
    await t.app.services.jobs.runDue();
    expect((await t.call('GET', '/v1/notifications', { token: me.access_token })).json.data).toHaveLength(1);
  });
});

describe('firing', () => {
  it('notifies "reminder.due" once at remind_at with the reminder’s details', async () => {
    const me = await newUser();
    const item = await plateItem(me, 'Stretch');
    const reminder = (await remind(me, { entity_type: 'plate_item', entity_id: item.plate_item_id, remind_at: inMinutes(3), note: 'Stand up' })).json.data;
    t.clock.advance(2 * MINUTE);
    await t.app.services.jobs.runDue();
    const before = (await t.call('GET', '/v1/notifications', { token: me.access_token })).json.data;
    expect(before).toEqual([]);
    t.clock.advance(MINUTE);
    await t.app.services.jobs.runDue();
    await t.app.services.jobs.runDue();
    const after = (await t.call('GET', '/v1/notifications', { token: me.access_token })).json.data;
    expect(after).toHaveLength(1);
    expect(after[0]).toMatchObject({
      type: 'reminder.due',
      read_at: null,
      payload: { reminder_id: reminder.reminder_id, entity_type: 'plate_item', entity_id: item.plate_item_id, entity_title: 'Stretch', note: 'Stand up' },
    });
  });

  it('delivers a reminder that falls due in silent mode already read', async () => {
    const me = await newUser();
    const item = await plateItem(me, 'Quiet');
    await remind(me, { entity_type: 'plate_item', entity_id: item.plate_item_id, remind_at: inMinutes(1) });
    await t.call('POST', '/v1/me/dnd', { token: me.access_token, body: { minutes: 30 } });
    t.clock.advance(2 * MINUTE);
    await t.app.services.jobs.runDue();
    const [notification] = (await t.call('GET', '/v1/notifications', { token: me.access_token })).json.data;
    expect(notification.type).toBe('reminder.due');
    expect(notification.read_at).not.toBeNull();
  });

  it('fires a reminder that fell due while the server was down, once it is back', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-reminder-restart-'));
    const config = loadConfig({ ZOBRIN_SERVER_DATA_DIR: dir, ZOBRIN_SERVER_LOG_LEVEL: 'silent', ZOBRIN_SERVER_WEB_DIST: path.join(dir, 'none') });
    const clock = new TestClock();
    try {
      const first = await startTestApp({ ZOBRIN_SERVER_DATA_DIR: dir, ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
      first.clock.current = clock.current;
      const me = await first.signIn('restart@example.com');
      const item = (await first.call('POST', '/v1/plate', { token: me.access_token, body: { entity_type: 'note', title: 'After restart' } })).json.data;
      await first.call('POST', '/v1/reminders', {
        token: me.access_token,
        body: { entity_type: 'plate_item', entity_id: item.plate_item_id, remind_at: new Date(clock.current + 10 * MINUTE).toISOString() },
      });
      await first.app.close();

      clock.advance(60 * MINUTE);
      const second = await buildApp({ config, clock, print: () => {} });
      try {
        // The job runner runs what fell due while the server was down as soon as it starts.
        await second.services.jobs.idle();
        const [notification] = second.services.notifications.list(me.actor_id, 10);
        expect(notification).toMatchObject({ type: 'reminder.due', read_at: null });
        expect(second.services.reminders.list(me.actor_id, 'fired')).toHaveLength(1);
      } finally {
        await second.close();
      }
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
