import type { Role } from '../areas/workspaces/workspaces-repository.js';
import type { TestApp, Tokens } from './harness.js';

/** Signs a new person in and makes them a member of the owner's workspace with the role; answers their tokens there. */
export async function joinWorkspace(t: TestApp, owner: Tokens, email: string, role: Role = 'member'): Promise<Tokens> {
  const own = await t.signIn(email);
  const user = t.app.services.users.findByEmail(email)!;
  t.app.services.workspaces.addMember(owner.workspace_id, user.user_id, role, new Date(t.clock.now()).toISOString());
  const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: own.access_token, body: { workspace_id: owner.workspace_id } });
  if (switched.status !== 200) throw new Error(`switch failed: ${JSON.stringify(switched.json)}`);
  return { ...switched.json, workspace_id: owner.workspace_id } as Tokens;
}
