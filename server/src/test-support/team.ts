import type { TestApp, Tokens } from './harness.js';

/** Invites `email` into the owner's workspace with the role, accepts, and answers the newcomer's tokens there. */
export async function joinWorkspace(t: TestApp, owner: Tokens, email: string, role: 'admin' | 'member'): Promise<Tokens> {
  const newcomer = await t.signIn(email);
  const invited = await t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email, role } });
  if (invited.status !== 201) throw new Error(`invite failed: ${JSON.stringify(invited.json)}`);
  const mail = t.app.services.outbox.listFor(email, 5).find((message) => message.subject.includes('invited'))!;
  const token = decodeURIComponent(/accept-invite\?token=(\S+)/.exec(mail.body)![1]!);
  const accepted = await t.call('POST', '/v1/team/invites/accept', { token: newcomer.access_token, body: { token } });
  if (accepted.status !== 200) throw new Error(`accept failed: ${JSON.stringify(accepted.json)}`);
  const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: newcomer.access_token, body: { workspace_id: owner.workspace_id } });
  return switched.json as Tokens;
}
