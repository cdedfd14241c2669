import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/team.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

async function team(prefix: string) {
  const owner = await t.signIn(`${prefix}-owner@example.com`);
  const admin = await joinWorkspace(t, owner, `${prefix}-admin@example.com`, 'admin');
  const member = await joinWorkspace(t, owner, `${prefix}-member@example.com`, 'member');
  return { owner, admin, member };
}
const post = (tokens: Tokens, path: string, body: unknown = {}) => t.call('POST', `/v1/workspaces/me/${path}`, { token: tokens.access_token, body });
const slugOf = async (tokens: Tokens) => (await t.call('GET', '/v1/workspaces/me', { token: tokens.access_token })).json.data.slug as string;

describe('owner-only workspace controls', () => {
  it.each([
    ['enable-team', {}],
    ['archive', {}],
    ['unarchive', {}],
    ['schedule-deletion', { confirm_slug: 'whatever' }],
  ])('POST %s answers 403 to admins and members and changes nothing', async (path, body) => {
    const { admin, member, owner } = await team(`forbid-${path}`);
    for (const caller of [admin, member]) {
      const answer = await post(caller, path, body);
      expect(answer.status).toBe(403);
      expect(answer.json.error.message).toBe('Only the workspace owner can do this');
    }
    const settings = (await t.call('GET', '/v1/workspaces/me/settings', { token: owner.access_token })).json.data;
    expect(settings).toMatchObject({ archived_at: null, scheduled_deletion_at: null });
  });

  it('DELETE schedule-deletion answers 403 to an admin', async () => {
    const { admin } = await team('forbid-cancel');
    expect((await t.call('DELETE', '/v1/workspaces/me/schedule-deletion', { token: admin.access_token })).status).toBe(403);
  });
});

describe('POST /workspaces/me/enable-team', () => {
  it("marks the owner's workspace as a team workspace", async () => {
    const owner = await t.signIn('team-on@example.com');
    const answer = await post(owner, 'enable-team');
    expect(answer.status).toBe(200);
    expect(answer.json.data).toMatchObject({ intent: 'team', role: 'owner', entitlements: { max_members: expect.any(Number) } });
    expect((await t.call('GET', '/v1/workspaces/me', { token: owner.access_token })).json.data.intent).toBe('team');
  });
});

describe('archiving', () => {
  it('makes the workspace read-only for everyone until the owner unarchives it', async () => {
    const { owner, member } = await team('archive');
    const archived = await post(owner, 'archive');
    expect(archived.status).toBe(200);
    expect(archived.json.data.archived_at).toBe(new Date(t.clock.now()).toISOString());

    for (const caller of [owner, member]) {
      const write = await t.call('POST', '/v1/plate', { token: caller.access_token, body: { entity_type: 'note', title: 'After archiving' } });
      expect(write.status).toBe(409);
      expect(write.json.error).toEqual({ code: 'WORKSPACE_ARCHIVED', message: expect.stringContaining('archived and read-only') });
      expect((await t.call('GET', '/v1/plate', { token: caller.access_token })).status).toBe(200);
    }
    // The caller's own account stays theirs to change, and open pages keep reporting presence.
    expect((await t.call('PATCH', '/v1/me', { token: member.access_token, body: { timezone: 'Europe/Madrid' } })).status).toBe(200);
    expect((await t.call('POST', '/v1/heartbeat', { token: member.access_token, body: { status: 'active', source: 'browser' } })).status).toBeLessThan(300);

    const back = await post(owner, 'unarchive');
    expect(back.json.data.archived_at).toBeNull();
    expect((await t.call('POST', '/v1/plate', { token: member.access_token, body: { entity_type: 'note', title: 'Back again' } })).status).toBe(201);
  });
});

describe('scheduled deletion', () => {
  it('refuses a confirmation that is not the workspace URL', async () => {
    const owner = await t.signIn('delete-typo@example.com');
    const answer = await post(owner, 'schedule-deletion', { confirm_slug: `${await slugOf(owner)}x` });
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toBe('Type the workspace URL exactly as shown to confirm');
    expect((await post(owner, 'schedule-deletion', {})).status).toBe(400);
  });

  it('sets the date 30 days ahead, mails the owner, and can be cancelled once', async () => {
    const owner = await t.signIn('delete-me@example.com');
    const scheduled = await post(owner, 'schedule-deletion', { confirm_slug: ` ${(await slugOf(owner)).toUpperCase()} ` });
    expect(scheduled.status).toBe(200);
    expect(scheduled.json.data.scheduled_deletion_at).toBe(new Date(t.clock.now() + 30 * 86_400_000).toISOString());
    const mail = t.app.services.outbox.listFor('delete-me@example.com', 5).find((message) => message.subject.endsWith('is scheduled for deletion'));
    expect(mail?.body).toContain('Settings → Danger Zone');

    expect((await post(owner, 'schedule-deletion', { confirm_slug: await slugOf(owner) })).status).toBe(409);
    const cancelled = await t.call('DELETE', '/v1/workspaces/me/schedule-deletion', { token: owner.access_token });
    expect(cancelled.status).toBe(200);
    expect(cancelled.json.data.scheduled_deletion_at).toBeNull();
    const again = await t.call('DELETE', '/v1/workspaces/me/schedule-deletion', { token: owner.access_token });
    expect(again.json.error.code).toBe('DELETION_NOT_SCHEDULED');
  });

  it('stays reachable while the workspace is archived', async () => {
    const owner = await t.signIn('delete-archived@example.com');
    await post(owner, 'archive');
    expect((await post(owner, 'schedule-deletion', { confirm_slug: await slugOf(owner) })).status).toBe(200);
    expect((await t.call('DELETE', '/v1/workspaces/me/schedule-deletion', { token: owner.access_token })).status).toBe(200);
  });

  it('is carried out by the hourly clean-up once its day has come, not a minute before', async () => {
    const leaving = await t.signIn('delete-due@example.com');
    const cancelled = await t.signIn('delete-cancelled@example.com');
    const untouched = await t.signIn('delete-untouched@example.com');
    for (const owner of [leaving, cancelled]) {
      expect((await post(owner, 'schedule-deletion', { confirm_slug: await slugOf(owner) })).status).toBe(200);
    }
    expect((await t.call('DELETE', '/v1/workspaces/me/schedule-deletion', { token: cancelled.access_token })).status).toBe(200);
    const { workspaces, purgeExpired } = t.app.services;
    const [leavingSlug, cancelledSlug, untouchedSlug] = await Promise.all([leaving, cancelled, untouched].map(slugOf));

    t.clock.advance(30 * 86_400_000 - 60_000);
    purgeExpired();
    expect(workspaces.findBySlug(leavingSlug)).not.toBeNull();

    t.clock.advance(60_000);
    purgeExpired();
    expect(workspaces.findBySlug(leavingSlug)).toBeNull();
    expect(workspaces.findBySlug(cancelledSlug)).not.toBeNull();
    expect(workspaces.findBySlug(untouchedSlug)).not.toBeNull();
  });
});
