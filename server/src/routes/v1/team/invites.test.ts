import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

const DAY = 24 * 3600_000;

function inviteTokenFor(email: string): string {
  const mail = t.app.services.outbox.listFor(email, 10).find((m) => m.subject.includes('invited'))!;
  return decodeURIComponent(/accept-invite\?token=(\S+)/.exec(mail.body)![1]!);
}

async function invite(ownerToken: string, email: string, role = 'member') {
  const answer = await t.call('POST', '/v1/team/invites', { token: ownerToken, body: { email, role, name: 'Dana' } });
  expect(answer.status).toBe(201);
  return inviteTokenFor(email);
}

describe('POST /team/invites', () => {
  it('mails a link whose info names the workspace and the invitee', async () => {
    const owner = await t.signIn('inv-owner@example.com');
    const token = await invite(owner.access_token, 'dana@example.com');
    const info = await t.call('GET', `/v1/team/invites/info?token=${encodeURIComponent(token)}`);
    expect(info.status).toBe(200);
    expect(info.json.data).toMatchObject({ workspace_name: "Inv Owner's workspace", invitee_name: 'Dana' });
  });

  it.each([
    ['member', 'member', 403],
    ['admin', 'admin', 403],
    ['admin', 'member', 201],
  ])('a %s inviting as %s answers %i', async (inviterRole, invitedRole, status) => {
    const prefix = `${inviterRole}-${invitedRole}`;
    const owner = await t.signIn(`${prefix}-o@example.com`);
    const inviterEmail = `${prefix}-i@example.com`;
    const token = await invite(owner.access_token, inviterEmail, inviterRole);
    const inviter = await t.signIn(inviterEmail);
    await t.call('POST', '/v1/team/invites/accept', { token: inviter.access_token, body: { token } });
    const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: inviter.access_token, body: { workspace_id: owner.workspace_id } });
    const answer = await t.call('POST', '/v1/team/invites', { token: switched.json.access_token, body: { email: `${prefix}-x@example.com`, role: invitedRole } });
    expect(answer.status).toBe(status);
  });

  it('refuses the owner role and unknown roles as bad input', async () => {
    const owner = await t.signIn('role-input@example.com');
    const answer = await t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: 'x@example.com', role: 'owner' } });
    expect(answer.status).toBe(400);
  });
});

describe('GET /team/invites/info and POST /team/invites/accept', () => {
  it('answers NOT_FOUND for an unknown token and BAD_REQUEST mentioning expiry for an old one', async () => {
    expect((await t.call('GET', '/v1/team/invites/info?token=zinv_unknown')).json.error.code).toBe('NOT_FOUND');
    const owner = await t.signIn('exp-owner@example.com');
    const token = await invite(owner.access_token, 'late@example.com');
    t.clock.advance(8 * DAY);
    const info = await t.call('GET', `/v1/team/invites/info?token=${encodeURIComponent(token)}`);
    expect(info.status).toBe(400);
    expect(info.json.error).toEqual({ code: 'BAD_REQUEST', message: expect.stringContaining('expired') });
  });

  it('joins the invited account once; the link is then used up', async () => {
    const owner = await t.signIn('join-owner@example.com');
    const token = await invite(owner.access_token, 'joiner@example.com');
    const joiner = await t.signIn('joiner@example.com');
    const accepted = await t.call('POST', '/v1/team/invites/accept', { token: joiner.access_token, body: { token } });
    expect(accepted.json.data.workspace_id).toBe(owner.workspace_id);
    expect((await t.call('POST', '/v1/team/invites/accept', { token: joiner.access_token, body: { token } })).status).toBe(404);
  });

  it('refuses an account with another e-mail address', async () => {
    const owner = await t.signIn('addr-owner@example.com');
    const token = await invite(owner.access_token, 'intended@example.com');
    const other = await t.signIn('someone-else@example.com');
    const answer = await t.call('POST', '/v1/team/invites/accept', { token: other.access_token, body: { token } });
    expect(answer.status).toBe(403);
    expect(t.app.services.workspaces.membershipsOf(t.app.services.users.findByEmail('someone-else@example.com')!.user_id)).toHaveLength(1);
  });
});

describe('an account created while an invite waits', () => {
  it('gets no workspace, is told INVITE_PENDING, and enters the workspace with accept-mine', async () => {
    const owner = await t.signIn('pending-owner@example.com');
    await invite(owner.access_token, 'waiting@example.com');
    const waiting = await t.signIn('waiting@example.com');
    expect(waiting.workspace_id).toBe('');
    const gate = await t.call('GET', '/v1/me', { token: waiting.access_token });
    expect(gate.status).toBe(403);
    expect(gate.json.error.code).toBe('INVITE_PENDING');

    const mine = await t.call('GET', '/v1/team/invites/mine', { token: waiting.access_token });
    expect(mine.json.data).toMatchObject({ workspace_name: "Pending Owner's workspace", expired: false });
    expect((await t.call('POST', '/v1/team/invites/accept-mine', { token: waiting.access_token, body: {} })).status).toBe(200);
    const me = await t.call('GET', '/v1/me', { token: waiting.access_token });
    expect(me.json.data).toMatchObject({ workspace_id: owner.workspace_id, role: 'member' });
    expect((await t.call('GET', '/v1/team/invites/mine', { token: waiting.access_token })).json.error.code).toBe('MEMBER_NOT_FOUND');
  });

  it('sees an expired invite, may ask the admins for a new one, or starts an own workspace', async () => {
    const owner = await t.signIn('stale-owner@example.com');
    await invite(owner.access_token, 'stale@example.com');
    const signedIn = await t.signIn('stale@example.com');
    t.clock.advance(8 * DAY);
    const stale = (await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: signedIn.refresh_token } })).json;
    expect((await t.call('GET', '/v1/team/invites/mine', { token: stale.access_token })).json.data.expired).toBe(true);
    expect((await t.call('POST', '/v1/team/invites/accept-mine', { token: stale.access_token, body: {} })).status).toBe(400);

    expect((await t.call('POST', '/v1/team/invites/request-resend', { token: stale.access_token, body: {} })).status).toBe(200);
    expect(t.app.services.outbox.listFor('stale-owner@example.com', 1)[0]!.subject).toContain('stale@example.com asks for a new invite');

    const own = await t.call('POST', '/v1/workspaces/start-own', { token: stale.access_token, body: {} });
    const me = await t.call('GET', '/v1/me', { token: own.json.access_token });
    expect(me.json.data.role).toBe('owner');
  });
});

describe('an invitation from another workspace', () => {
  it('does not hold a sign-in that has joined a workspace through its own invitation', async () => {
    const company = await t.signIn('company-owner@example.com');
    const stranger = await t.signIn('stranger-owner@example.com');
    const companyInvite = await invite(company.access_token, 'new-hire@example.com');
    await invite(stranger.access_token, 'new-hire@example.com');
    const hire = await t.signIn('new-hire@example.com');
    expect((await t.call('POST', '/v1/team/invites/accept', { token: hire.access_token, body: { token: companyInvite } })).status).toBe(200);

    const me = await t.call('GET', '/v1/me', { token: hire.access_token });
    expect(me.status).toBe(200);
    expect(me.json.data).toMatchObject({ workspace_id: company.workspace_id, role: 'member' });
    const refreshed = (await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: hire.refresh_token } })).json;
    expect(refreshed.workspace_id).toBe(company.workspace_id);
  });
});

describe('quotas on what a user can cause', () => {
  it('answers RATE_LIMITED past 20 invitations an hour from one member, and mails none of those', async () => {
    let owner = await t.signIn('many-invites@example.com');
    const send = (n: number) => t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: `invitee-${n}@example.com`, role: 'member' } });
    for (let n = 0; n < 20; n += 1) expect((await send(n)).status).toBe(201);
    const refused = await send(20);
    expect(refused.status).toBe(429);
    expect(refused.json.error.code).toBe('RATE_LIMITED');
    expect(t.app.services.outbox.listFor('invitee-20@example.com', 1)).toEqual([]);
    t.clock.advance(61 * 60_000);
    owner = await t.signIn('many-invites@example.com');
    expect((await send(21)).status).toBe(201);
  });

  it('answers RATE_LIMITED past three resend requests a day', async () => {
    const owner = await t.signIn('resend-owner@example.com');
    await invite(owner.access_token, 'resender@example.com');
    const resender = await t.signIn('resender@example.com');
    const ask = () => t.call('POST', '/v1/team/invites/request-resend', { token: resender.access_token, body: {} });
    for (let n = 0; n < 3; n += 1) expect((await ask()).status).toBe(200);
    expect((await ask()).json.error.code).toBe('RATE_LIMITED');
    expect(t.app.services.outbox.listFor('resend-owner@example.com', 10).filter((mail) => mail.subject.includes('asks for a new invite'))).toHaveLength(3);
  });

  it('answers RATE_LIMITED past three own workspaces a day', async () => {
    const tokens = await t.signIn('many-workspaces@example.com');
    const start = () => t.call('POST', '/v1/workspaces/start-own', { token: tokens.access_token, body: {} });
    for (let n = 0; n < 3; n += 1) expect((await start()).status).toBe(200);
    expect((await start()).json.error.code).toBe('RATE_LIMITED');
    expect(t.app.services.workspaces.membershipsOf(t.app.services.users.findByEmail('many-workspaces@example.com')!.user_id)).toHaveLength(4);
  });
});
