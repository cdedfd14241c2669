// Calls the local server the way a person or the server's own e-mail would, for setting up journeys:
// reading the e-mailed sign-in code, signing a user in, and marking a workspace as set up.
import { randomBytes } from 'node:crypto';
import { expect, type APIRequestContext } from '@playwright/test';

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
}

export interface SignedInUser extends TokenPair {
  email: string;
  displayName: string;
  actorId: string;
  workspaceId: string;
  slug: string;
  workspaceName: string;
}

/** A new, never-seen e-mail address; the server turns "grace.x1y2z3" into the name "Grace X1y2z3". */
export function newEmail(firstName: string): string {
  return `${firstName}.${randomBytes(4).toString('hex')}@example.test`;
}

export interface OutboxMessage {
  subject: string;
  text: string;
  /** The six-digit code in the subject, if any. */
  code: string | null;
  /** The first address in the text, if any. */
  link: string | null;
}

/** The newest e-mail the server sent to this address whose subject matches, read from the development outbox. */
export async function readEmail(request: APIRequestContext, email: string, subject: RegExp): Promise<OutboxMessage> {
  let found: OutboxMessage | undefined;
  await expect
    .poll(
      async () => {
        const response = await request.get('/dev/outbox', { params: { email, limit: '5' } });
        expect(response.ok(), `GET /dev/outbox answered ${response.status()}`).toBe(true);
        const body = (await response.json()) as { data: OutboxMessage[] };
        found = body.data.find((message) => subject.test(message.subject));
        return found?.subject ?? null;
      },
      { message: `no e-mail matching ${subject} reached the outbox for ${email}` },
    )
    .toMatch(subject);
  return found!;
}

/** The six-digit code of the newest sign-in e-mail to this address. */
export async function readSignInCode(request: APIRequestContext, email: string): Promise<string> {
  const message = await readEmail(request, email, /sign-in code/);
  expect(message.code).toMatch(/^\d{6}$/);
  return message.code!;
}

async function postJson<T>(request: APIRequestContext, path: string, data: unknown, accessToken?: string): Promise<T> {
  const response = await request.post(path, {
    data,
    headers: accessToken ? { Authorization: `Bearer ${accessToken}` } : undefined,
  });
  const text = await response.text();
  expect(response.ok(), `POST ${path} answered ${response.status()}: ${text}`).toBe(true);
  return (text ? JSON.parse(text) : undefined) as T;
}

async function getJson<T>(request: APIRequestContext, path: string, accessToken: string): Promise<T> {
  const response = await request.get(path, { headers: { Authorization: `Bearer ${accessToken}` } });
  const text = await response.text();
  expect(response.ok(), `GET ${path} answered ${response.status()}: ${text}`).toBe(true);
  return JSON.parse(text) as T;
}

/** Signs a (new or known) user in with an e-mailed code, as the sign-in page does, and reads their workspace. */
export async function signInThroughApi(request: APIRequestContext, email: string): Promise<SignedInUser> {
  await postJson(request, '/v1/auth/magic-link/request', { email });
  const code = await readSignInCode(request, email);
  const answer = await postJson<{ access_token: string; refresh_token: string; actor_id: string; workspace_id: string }>(
    request,
    '/v1/auth/verify-code',
    { email, code },
  );
  const workspace = await currentWorkspace(request, answer.access_token);
  return {
    email,
    displayName: await currentDisplayName(request, answer.access_token),
    accessToken: answer.access_token,
    refreshToken: answer.refresh_token,
    actorId: answer.actor_id,
    workspaceId: answer.workspace_id,
    slug: workspace.slug,
    workspaceName: workspace.name,
  };
}

/**
 * Reports the first onboarding step as done, which is what the first-run flow does; a workspace with a
 * completed step is let into the workspace pages instead of being sent to /onboarding.
 */
export async function completeOnboarding(request: APIRequestContext, accessToken: string): Promise<void> {
  await postJson(request, '/v1/onboarding/steps/choose_intent/complete', {}, accessToken);
}

export interface WorkspaceRecord {
  slug: string;
  name: string;
  onboarding_state: { completed_steps: string[] };
}

/** The workspace record of this sign-in as the server holds it now. */
export async function currentWorkspace(request: APIRequestContext, accessToken: string): Promise<WorkspaceRecord> {
  return (await getJson<{ data: WorkspaceRecord }>(request, '/v1/workspaces/me', accessToken)).data;
}

export interface UserRecord {
  display_name: string;
  locale: string | null;
  timezone: string | null;
}

/** The user record of this sign-in as the server holds it now. */
export async function currentUser(request: APIRequestContext, accessToken: string): Promise<UserRecord> {
  return (await getJson<{ data: UserRecord }>(request, '/v1/me', accessToken)).data;
}

/** The display name of this sign-in's user as the server holds it now. */
export async function currentDisplayName(request: APIRequestContext, accessToken: string): Promise<string> {
  return (await currentUser(request, accessToken)).display_name;
}

/** Status of GET /v1/me with this access token: 200 while it is valid, 401 once it expired. */
export async function meStatus(request: APIRequestContext, accessToken: string): Promise<number> {
  return (await request.get('/v1/me', { headers: { Authorization: `Bearer ${accessToken}` } })).status();
}

/** Status of a refresh with this refresh token; it uses the token up when it succeeds. */
export async function refreshStatus(request: APIRequestContext, refreshToken: string): Promise<number> {
  return (await request.post('/v1/auth/refresh', { data: { refresh_token: refreshToken, device_type: 'web' } })).status();
}

/** Invites someone into the caller's workspace; the server e-mails them a link. */
export async function inviteTeammate(
  request: APIRequestContext,
  accessToken: string,
  invitee: { email: string; name: string; role: 'admin' | 'member' },
): Promise<void> {
  await postJson(request, '/v1/team/invites', invitee, accessToken);
}

/** Gives the caller's workspace a new address; the old one keeps resolving to it. */
export async function renameWorkspaceSlug(request: APIRequestContext, accessToken: string, slug: string): Promise<void> {
  const response = await request.patch('/v1/workspaces/me/settings', {
    data: { slug },
    headers: { Authorization: `Bearer ${accessToken}` },
  });
  expect(response.ok(), `PATCH /v1/workspaces/me/settings answered ${response.status()}: ${await response.text()}`).toBe(true);
}

/** A second person, invited into the owner's workspace as a member and signed in there. */
export async function teammateOf(request: APIRequestContext, owner: SignedInUser, firstName: string, name: string): Promise<SignedInUser> {
  const email = newEmail(firstName);
  const teammate = await signInThroughApi(request, email);
  await inviteTeammate(request, owner.accessToken, { email, name, role: 'member' });
  const invitation = await readEmail(request, email, /invited/);
  const token = decodeURIComponent(/accept-invite\?token=([^\s&]+)/.exec(invitation.text)![1]!);
  await postJson(request, '/v1/team/invites/accept', { token }, teammate.accessToken);
  const switched = await request.post('/v1/auth/switch-workspace', { headers: { Authorization: `Bearer ${teammate.accessToken}` }, data: { workspace_id: owner.workspaceId } });
  expect(switched.ok()).toBe(true);
  const tokens = (await switched.json()) as { access_token: string; refresh_token: string; actor_id: string; workspace_id: string };
  return { ...teammate, accessToken: tokens.access_token, refreshToken: tokens.refresh_token, actorId: tokens.actor_id, workspaceId: tokens.workspace_id, slug: owner.slug };
}
