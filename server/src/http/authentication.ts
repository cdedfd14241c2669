import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { AccessGrant } from '../areas/auth/tokens-repository.js';
import type { MemberRow, WorkspaceRow } from '../areas/workspaces/workspaces-repository.js';
import { isoAt } from '../infra/clock.js';
import { ApiError, forbidden, unauthorized } from '../infra/errors.js';
import { hashSecret } from '../infra/secrets.js';
import type { Services } from '../services.js';
import { AccessCache } from './access-cache.js';

/**
 * How a route is protected, set in its `config`:
 * - "none": anyone;
 * - "user": a valid access token, workspace optional (the pages of an account that waits on an invite);
 * - "member" (the default): a valid access token of an active member of the token's workspace.
 * `queryToken` also accepts the token as the `token` query parameter (event streams and sockets, which
 * cannot set headers). `reportScope` admits the command-line tool's report-only tokens.
 */
export type AuthLevel = 'none' | 'user' | 'member';

declare module 'fastify' {
  interface FastifyContextConfig {
    auth?: AuthLevel;
    queryToken?: boolean;
    reportScope?: boolean;
  }
  interface FastifyRequest {
    grant: AccessGrant | null;
    membership: { member: MemberRow; workspace: WorkspaceRow } | null;
  }
}

function bearerToken(request: FastifyRequest): string | null {
  const header = request.headers.authorization;
  if (header) {
    const match = /^Bearer\s+(\S+)$/i.exec(header);
    return match ? match[1]! : null;
  }
  if (request.routeOptions.config.queryToken) {
    const token = (request.query as Record<string, unknown> | undefined)?.token;
    return typeof token === 'string' && token !== '' ? token : null;
  }
  return null;
}

/** Request decorations; call once on the root instance. */
export function decorateRequestsWithAuth(app: FastifyInstance): void {
  app.decorateRequest('grant', null);
  app.decorateRequest('membership', null);
}

/** Protects every route of the given scope (the /v1 plugin) by its `config.auth` level. */
export function authenticateRoutes(scope: FastifyInstance, services: Services): void {
  const members = new AccessCache<MemberAccess>(services.db);
  scope.addHook('onRequest', async (request) => {
    const level = request.routeOptions.config.auth ?? 'member';
    if (level === 'none' || !request.routeOptions.url) return;
    const token = bearerToken(request);
    if (token && level === 'member') {
      const access = memberAccess(services, members, token, (grant) => checkScope(grant, request));
      request.grant = access.grant;
      request.membership = access.membership;
      return;
    }
    const grant = token ? services.authService.grantFor(token) : null;
    if (!grant) throw unauthorized(token ? 'Access token is invalid or has expired' : 'Authentication required');
    checkScope(grant, request);
    request.grant = grant;
  });
}

function checkScope(grant: AccessGrant, request: FastifyRequest): void {
  if (grant.scope !== 'workspace' && !request.routeOptions.config.reportScope) {
    throw forbidden('This token can only report sessions and usage');
  }
}

/** A member's token as a request reads it: its grant, bound to the member's workspace and actor, and the membership. */
type MemberAccess = Readonly<{ grant: AccessGrant; membership: { member: MemberRow; workspace: WorkspaceRow } }>;

/**
 * The access of a member's token: from the cache while the database is unchanged, else read and kept. `checkGrant`
 * refuses a grant the route does not admit, before its membership is looked at.
 */
function memberAccess(
  services: Services, cache: AccessCache<MemberAccess>, token: string, checkGrant: (grant: AccessGrant) => void,
): MemberAccess {
  const key = hashSecret(token);
  const kept = cache.get(key, isoAt(services.clock.now()));
  if (kept) {
    checkGrant(kept.grant);
    return kept;
  }
  const found = services.authService.accessFor(token);
  if (!found) throw unauthorized('Access token is invalid or has expired');
  checkGrant(found.grant);
  const membership = loadMembership(services, found.grant);
  // Frozen, as requests share it: a route that changed it would change it for the next request too.
  const access: MemberAccess = Object.freeze({
    grant: Object.freeze({ ...found.grant, workspace_id: membership.workspace.workspace_id, actor_id: membership.member.actor_id }),
    membership: Object.freeze({ member: Object.freeze(membership.member), workspace: Object.freeze(membership.workspace) }),
  });
  if (found.expiresAt) cache.set(key, access, found.expiresAt);
  return access;
}

/**
 * A sign-in made before its account had a workspace is held on the invitation page only while the
 * account has none; once it belongs to one (an invitation accepted in another window), the sign-in is
 * given that workspace rather than sent back to some other workspace's invitation.
 */
function workspaceOfUnboundGrant(services: Services, grant: AccessGrant): { workspace_id: string; actor_id: string } {
  const user = services.users.find(grant.user_id);
  const memberships = services.workspaces.membershipsOf(grant.user_id);
  const joined = memberships.find((membership) => membership.workspace_id === user?.last_workspace_id) ?? memberships[0];
  if (joined) {
    services.tokens.bindFamilyToWorkspace(grant.family_id, joined.workspace_id, joined.actor_id);
    return joined;
  }
  if (user && services.invites.findPendingFor(user.email)) {
    throw new ApiError(403, 'INVITE_PENDING', 'Your account is waiting on an invite');
  }
  throw new ApiError(404, 'WORKSPACE_NOT_FOUND', 'You are not a member of any workspace');
}

function loadMembership(services: Services, grant: AccessGrant) {
  const actorId = grant.workspace_id && grant.actor_id ? grant.actor_id : workspaceOfUnboundGrant(services, grant).actor_id;
  const member = services.workspaces.findMemberByActor(actorId);
  const workspace = member ? services.workspaces.find(member.workspace_id) : null;
  if (!member || !workspace) throw unauthorized('This sign-in no longer has access to the workspace');
  return { member, workspace };
}

/** The caller's grant on a route protected at "user" or "member" level. */
export function grantOf(request: FastifyRequest): AccessGrant {
  if (!request.grant) throw unauthorized();
  return request.grant;
}

/** The caller's membership on a route protected at "member" level. */
export function membershipOf(request: FastifyRequest): { member: MemberRow; workspace: WorkspaceRow } {
  if (!request.membership) throw unauthorized();
  return request.membership;
}
