import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let memberActorId: string;

/** An owner and a member of the owner's workspace. */
beforeAll(async () => {
  t = await startTestApp();
  owner = await t.signIn('access-owner@example.com');
  const own = await t.signIn('access-member@example.com');
  await t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: 'access-member@example.com', role: 'member' } });
  const token = /accept-invite\?token=(\S+)/.exec(t.app.services.outbox.listFor('access-member@example.com', 1)[0]!.body)![1]!;
  await t.call('POST', '/v1/team/invites/accept', { token: own.access_token, body: { token: decodeURIComponent(token) } });
  member = (await t.call('POST', '/v1/auth/switch-workspace', { token: own.access_token, body: { workspace_id: owner.workspace_id } })).json;
  memberActorId = member.actor_id;
});
afterAll(() => t.close());

const PNG = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex');

function multipart(bytes: Buffer) {
  const boundary = 'zobrin-test-boundary';
  const payload = Buffer.concat([
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="logo.png"\r\nContent-Type: image/png\r\n\r\n`),
    bytes,
    Buffer.from(`\r\n--${boundary}--\r\n`),
  ]);
  return { body: payload, headers: { 'content-type': `multipart/form-data; boundary=${boundary}` } };
}

describe('workspace-group routes', () => {
  const routes: [string, string, unknown?][] = [
    ['GET', '/v1/workspaces/me/settings'],
    ['PATCH', '/v1/workspaces/me/settings', { name: 'Taken over' }],
    ['GET', '/v1/workspaces/me/alert-settings'],
    ['PATCH', '/v1/workspaces/me/alert-settings', { stalled_task_threshold_days: 5 }],
    ['DELETE', '/v1/workspaces/me/logo'],
    ['PUT', '/v1/workspaces/me/logo-background', { background: '#123456' }],
    ['GET', '/v1/team/members?include=all'],
    ['POST', '/v1/team/members', { email: 'x@example.com', display_name: 'X', role: 'member', mode: 'join_team' }],
    ['POST', '/v1/team/members', { email: 'y@example.com', display_name: 'Y', mode: 'start_own' }],
    ['POST', '/v1/team/members/inv_unknown/resend-invite'],
    ['PATCH', '/v1/team/members/act_unknown', { role: 'admin' }],
    ['DELETE', '/v1/team/members/act_unknown'],
    ['GET', '/v1/audit-log'],
    ['POST', '/v1/skills', { name: 'Rust' }],
    ['PATCH', '/v1/skills/skl_unknown', { archived: true }],
    ['POST', '/v1/skills/skl_unknown/merge', { into_skill_id: 'skl_other' }],
    ['GET', '/v1/skills/merge-candidates'],
  ];

  it.each(routes)('%s %s refuses a member with 403', async (method, url, body) => {
    const answer = await t.call(method as 'GET', url, { token: member.access_token, body });
    expect(answer.status).toBe(403);
    expect(answer.json.error.code).toBe('FORBIDDEN');
  });

  it('refuses a member the logo upload too', async () => {
    const { body, headers } = multipart(PNG);
    expect((await t.call('POST', '/v1/workspaces/me/logo', { token: member.access_token, body, headers })).status).toBe(403);
  });

  it('lets the owner read the settings', async () => {
    expect((await t.call('GET', '/v1/workspaces/me/settings', { token: owner.access_token })).status).toBe(200);
  });
});

describe('PATCH /workspaces/me/alert-settings', () => {
  it('keeps a typed 0 where the range allows it and refuses values out of range', async () => {
    const saved = await t.call('PATCH', '/v1/workspaces/me/alert-settings', { token: owner.access_token, body: { reactive_ratio_warning_pct: 0, estimation_drift_threshold_pct: 0 } });
    expect(saved.json.data).toMatchObject({ reactive_ratio_warning_pct: 0, estimation_drift_threshold_pct: 0, stalled_task_threshold_days: 3 });
    expect((await t.call('PATCH', '/v1/workspaces/me/alert-settings', { token: owner.access_token, body: { stalled_task_threshold_days: 0 } })).status).toBe(400);
  });
});

describe('members: roles and deactivation', () => {
  it("lets the owner make a member an admin and back, and refuses changes to the owner's own row", async () => {
    expect((await t.call('PATCH', `/v1/team/members/${memberActorId}`, { token: owner.access_token, body: { role: 'admin' } })).status).toBe(200);
    expect((await t.call('PATCH', `/v1/team/members/${memberActorId}`, { token: owner.access_token, body: { role: 'member' } })).status).toBe(200);
    expect((await t.call('PATCH', `/v1/team/members/${owner.actor_id}`, { token: owner.access_token, body: { role: 'member' } })).status).toBe(403);
    expect((await t.call('DELETE', `/v1/team/members/${owner.actor_id}`, { token: owner.access_token })).status).toBe(403);
  });

  it('lists invitations as pending, resends them with a fresh link, and invites to an own workspace with a link', async () => {
    const invited = await t.call('POST', '/v1/team/members', { token: owner.access_token, body: { email: 'Pending@Example.com', display_name: 'Pending Person', role: 'member', mode: 'join_team' } });
    expect(invited.status).toBe(201);
    const roster = (await t.call('GET', '/v1/team/members?include=all', { token: owner.access_token })).json.data as { actor_id: string; invite_status: string | null; email: string }[];
    const pending = roster.find((row) => row.email === 'pending@example.com')!;
    expect(pending.invite_status).toBe('pending');
    const firstLink = t.app.services.outbox.listFor('pending@example.com', 1)[0]!.body;
    expect((await t.call('POST', `/v1/team/members/${pending.actor_id}/resend-invite`, { token: owner.access_token })).status).toBe(200);
    expect(t.app.services.outbox.listFor('pending@example.com', 1)[0]!.body).not.toBe(firstLink);

    const own = await t.call('POST', '/v1/team/members', { token: owner.access_token, body: { email: 'solo@example.com', display_name: 'Solo', mode: 'start_own' } });
    expect(own.json.data.invite_url).toMatch(/\/login\?email=solo%40example\.com$/);
  });

  it('deactivates a member at once, keeps them listed apart, and records both in the audit log', async () => {
    expect((await t.call('DELETE', `/v1/team/members/${memberActorId}`, { token: owner.access_token })).status).toBe(204);
    expect((await t.call('GET', '/v1/me', { token: member.access_token })).status).toBe(401);
    const roster = (await t.call('GET', '/v1/team/members?include=all', { token: owner.access_token })).json.data as { actor_id: string; is_active: boolean }[];
    expect(roster.find((row) => row.actor_id === memberActorId)!.is_active).toBe(false);
    const log = (await t.call('GET', '/v1/audit-log?entity_type=team_member', { token: owner.access_token })).json.data as { action: string; entity_id: string }[];
    expect(log.map((event) => event.action)).toEqual(expect.arrayContaining(['disable', 'update', 'invite', 'login']));
  });
});

describe('logo upload', () => {
  it('takes a PNG by its bytes and serves it with nosniff; refuses other content whatever its name says', async () => {
    const { body, headers } = multipart(PNG);
    const uploaded = await t.call('POST', '/v1/workspaces/me/logo', { token: owner.access_token, body, headers });
    expect(uploaded.status).toBe(200);
    const path = new URL(uploaded.json.data.logo_url).pathname;
    const served = await t.app.inject({ method: 'GET', url: path });
    expect(served.headers['content-type']).toBe('image/png');
    expect(served.headers['x-content-type-options']).toBe('nosniff');

    const html = multipart(Buffer.from('<html><script>alert(1)</script></html>'));
    const refused = await t.call('POST', '/v1/workspaces/me/logo', { token: owner.access_token, body: html.body, headers: html.headers });
    expect(refused.status).toBe(415);
    const big = multipart(Buffer.concat([PNG, Buffer.alloc(2 * 1024 * 1024)]));
    expect((await t.call('POST', '/v1/workspaces/me/logo', { token: owner.access_token, body: big.body, headers: big.headers })).status).toBe(413);
  });
});
