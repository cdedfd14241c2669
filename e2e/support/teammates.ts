// A second person in a journey's workspace: invited by the owner, accepted, and signed in there.
import { type APIRequestContext, expect } from '@playwright/test';
import { inviteTeammate, newEmail, readEmail, signInThroughApi, type SignedInUser } from './server-api';

/** A member invited into the owner's workspace under `name`, signed in there. */
export async function teammateOf(request: APIRequestContext, owner: SignedInUser, firstName = 'kai', name = 'Kai Colleague'): Promise<SignedInUser> {
  const email = newEmail(firstName);
  const teammate = await signInThroughApi(request, email);
  await inviteTeammate(request, owner.accessToken, { email, name, role: 'member' });
  const invitation = await readEmail(request, email, /invited/);
  const token = decodeURIComponent(/accept-invite\?token=([^\s&]+)/.exec(invitation.text)![1]!);
  const accepted = await request.post('/v1/team/invites/accept', { headers: { Authorization: `Bearer ${teammate.accessToken}` }, data: { token } });
  expect(accepted.ok(), `accept invite: ${accepted.status()}`).toBe(true);
  const switched = await request.post('/v1/auth/switch-workspace', { headers: { Authorization: `Bearer ${teammate.accessToken}` }, data: { workspace_id: owner.workspaceId } });
  expect(switched.ok()).toBe(true);
  const tokens = (await switched.json()) as { access_token: string; refresh_token: string; actor_id: string; workspace_id: string };
  return { ...teammate, accessToken: tokens.access_token, refreshToken: tokens.refresh_token, actorId: tokens.actor_id, workspaceId: tokens.workspace_id, slug: owner.slug };
}
