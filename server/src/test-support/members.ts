import type { Role } from '../areas/workspaces/workspaces-repository.js';
import { startTestApp, type TestApp, type Tokens } from './harness.js';

/** Signs a new person in and makes them a member of the owner's workspace with the role; answers their tokens there. */
export async function joinWorkspace(t: TestApp, owner: Tokens, email: string, role: Role = 'member'): Promise<Tokens> {
  const own = await t.signIn(email);
  const user = t.app.services.users.findByEmail(email)!;
  t.app.services.workspaces.addMember(owner.workspace_id, user.user_id, role, new Date(t.clock.now()).toISOString());
  const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: own.access_token, body: { workspace_id: owner.workspace_id } });
  if (switched.status !== 200) throw new Error(`switch failed: ${JSON.stringify(switched.json)}`);
  return { ...switched.json, workspace_id: owner.workspace_id } as Tokens;
}

/** A fresh app with a workspace owner, a member of that workspace and an outsider with a workspace of their own. */
export async function startWithOwnerMemberOutsider(prefix: string): Promise<{ t: TestApp; owner: Tokens; member: Tokens; outsider: Tokens }> {
  const t = await startTestApp();
  const owner = await t.signIn(`${prefix}-owner@example.com`);
  const member = await joinWorkspace(t, owner, `${prefix}-member@example.com`);
  const outsider = await t.signIn(`${prefix}-outsider@example.com`);
  return { t, owner, member, outsider };
}
