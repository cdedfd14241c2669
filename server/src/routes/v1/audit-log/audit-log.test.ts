import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

describe('the audit trail', () => {
  it('records a workspace change with its before and after, and writes nothing for a change that fails', async () => {
    const owner = await t.signIn('audit-owner@example.com');
    await t.call('PATCH', '/v1/workspaces/me/settings', { token: owner.access_token, body: { name: 'Audited Co' } });
    await t.signIn('audit-taken@example.com');
    const failed = await t.call('PATCH', '/v1/workspaces/me/settings', { token: owner.access_token, body: { name: 'Never saved', slug: 'audit-taken' } });
    expect(failed.json.error.code).toBe('WORKSPACE_SLUG_TAKEN');

    const log = (await t.call('GET', '/v1/audit-log?entity_type=workspace', { token: owner.access_token })).json;
    expect(log.data).toEqual([
      expect.objectContaining({ action: 'update', entity_type: 'workspace', actor_name: 'Audit Owner', changes: { name: { from: "Audit Owner's workspace", to: 'Audited Co' } } }),
    ]);
  });

  it('leaves no event when the change inside its transaction throws', async () => {
    const owner = await t.signIn('audit-rollback@example.com');
    const { db, audit } = t.app.services;
    const count = () => db.prepare('SELECT COUNT(*) FROM audit_events WHERE workspace_id = ?').pluck().get(owner.workspace_id);
    const before = count();
    expect(() =>
      db.transaction(() => {
        audit.record({ workspaceId: owner.workspace_id, actorId: owner.actor_id, action: 'update', entityType: 'workspace', entityId: owner.workspace_id }, new Date().toISOString());
        throw new Error('the change failed');
      })(),
    ).toThrow('the change failed');
    expect(count()).toBe(before);
  });

  it('pages newest first with a cursor, filters by action and range, and refuses a forged cursor', async () => {
    const owner = await t.signIn('audit-pages@example.com');
    for (let i = 0; i < 5; i += 1) {
      await t.call('POST', '/v1/me/api-tokens', { token: owner.access_token, body: { name: `token ${i}` } });
      t.clock.advance(1000);
    }
    const first = (await t.call('GET', '/v1/audit-log?entity_type=api_token&limit=3', { token: owner.access_token })).json;
    expect(first.data.map((event: { changes: { name: string } }) => event.changes.name)).toEqual(['token 4', 'token 3', 'token 2']);
    const cursor = first.meta.next_cursor as string;
    const second = (await t.call('GET', `/v1/audit-log?entity_type=api_token&limit=3&cursor=${cursor}`, { token: owner.access_token })).json;
    expect(second.data.map((event: { changes: { name: string } }) => event.changes.name)).toEqual(['token 1', 'token 0']);
    expect(second.meta.next_cursor).toBeNull();

    const logins = (await t.call('GET', '/v1/audit-log?action=login', { token: owner.access_token })).json.data;
    expect(logins).toEqual([expect.objectContaining({ action: 'login', entity_type: 'team_member', entity_id: owner.actor_id })]);
    const future = new Date(t.clock.now() + 60_000).toISOString();
    expect((await t.call('GET', `/v1/audit-log?from=${encodeURIComponent(future)}`, { token: owner.access_token })).json.data).toEqual([]);
    expect((await t.call('GET', '/v1/audit-log?cursor=not-a-cursor', { token: owner.access_token })).status).toBe(400);
  });

  it('records tasks created, changed and deleted, and goals and projects created', async () => {
    const owner = await t.signIn('audit-work@example.com');
    const task = (await t.call('POST', '/v1/tasks', { token: owner.access_token, body: { title: 'Draft' } })).json.data;
    await t.call('PATCH', `/v1/tasks/${task.task_id}`, { token: owner.access_token, body: { title: 'Final' } });
    await t.call('DELETE', `/v1/tasks/${task.task_id}`, { token: owner.access_token });
    await t.call('POST', '/v1/goals', { token: owner.access_token, body: { title: 'Ship it' } });
    await t.call('POST', '/v1/projects', { token: owner.access_token, body: { name: 'Apollo' } });
    const log = (await t.call('GET', '/v1/audit-log?limit=10', { token: owner.access_token })).json.data as { action: string; entity_type: string; changes: unknown }[];
    expect(log.filter((event) => event.action !== 'login').map((event) => `${event.action} ${event.entity_type}`)).toEqual([
      'create project', 'create goal', 'delete task', 'update task', 'create task',
    ]);
    expect(log.find((event) => event.action === 'update')!.changes).toMatchObject({ title: { old: 'Draft', new: 'Final' } });
  });

  it('records a sign-out', async () => {
    const owner = await t.signIn('audit-signout@example.com');
    await t.call('POST', '/v1/auth/revoke', { body: { refresh_token: owner.refresh_token } });
    const second = await t.signIn('audit-signout@example.com');
    const actions = (await t.call('GET', '/v1/audit-log', { token: second.access_token })).json.data.map((event: { action: string }) => event.action);
    expect(actions).toEqual(['login', 'logout', 'login']);
  });
});

describe('POST /auth/merge-accounts', () => {
  it('refuses a merge without the code mailed to the other address, and merges once it comes back', async () => {
    const primary = await t.signIn('merge-primary@example.com');
    const secondary = await t.signIn('merge-secondary@example.com');
    const withoutProof = await t.call('POST', '/v1/auth/merge-accounts', { token: primary.access_token, body: { secondary_email: 'merge-secondary@example.com', confirmation: 'MERGE' } });
    expect(withoutProof.status).toBe(400);
    expect(withoutProof.json.error.code).toBe('MERGE_CODE_REQUIRED');
    expect((await t.call('GET', '/v1/me', { token: secondary.access_token })).status).toBe(200);

    await t.call('POST', '/v1/auth/merge-accounts/request', { token: primary.access_token, body: { secondary_email: 'merge-secondary@example.com' } });
    const mail = t.app.services.outbox.listFor('merge-secondary@example.com', 1)[0]!;
    const code = /code is (\d{6})/.exec(mail.body)![1]!;
    const wrong = await t.call('POST', '/v1/auth/merge-accounts', { token: primary.access_token, body: { secondary_email: 'merge-secondary@example.com', confirmation: 'MERGE', code: code === '000000' ? '111111' : '000000' } });
    expect(wrong.json.error.code).toBe('MERGE_CODE_INVALID');

    const merged = await t.call('POST', '/v1/auth/merge-accounts', { token: primary.access_token, body: { secondary_email: 'merge-secondary@example.com', confirmation: 'MERGE', code } });
    expect(merged.status).toBe(200);
    expect((await t.call('GET', '/v1/me', { token: secondary.access_token })).status).toBe(401);
    const workspaces = (await t.call('GET', '/v1/me/workspaces', { token: primary.access_token })).json.data as { workspace_id: string }[];
    expect(workspaces.map((workspace) => workspace.workspace_id)).toContain(secondary.workspace_id);
    const log = (await t.call('GET', '/v1/audit-log?entity_type=team_member&action=update', { token: primary.access_token })).json.data;
    expect(log[0].metadata).toEqual({ merged_account: 'merge-secondary@example.com' });
  });

  it('answers the same for an address without an account and sends no mail', async () => {
    const primary = await t.signIn('merge-lonely@example.com');
    expect((await t.call('POST', '/v1/auth/merge-accounts/request', { token: primary.access_token, body: { secondary_email: 'nobody-here@example.com' } })).status).toBe(200);
    expect(t.app.services.outbox.listFor('nobody-here@example.com', 1)).toEqual([]);
  });
});
