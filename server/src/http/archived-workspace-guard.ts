import type { FastifyInstance } from 'fastify';
import { workspaceArchived } from '../areas/workspaces/workspace-lifecycle-service.js';

declare module 'fastify' {
  interface FastifyContextConfig {
    /** The route changes data yet stays open while its workspace is archived (unarchiving, deletion). */
    allowWhenArchived?: boolean;
  }
}

const READS = new Set(['GET', 'HEAD', 'OPTIONS']);

/**
 * Not the workspace's data: the caller's own account and sign-ins (profile, security, merging), and the
 * presence beat every open page sends in the background.
 */
const isAccountRoute = (url: string) => url === '/v1/me' || url.startsWith('/v1/me/') || url.startsWith('/v1/auth/') || url === '/v1/heartbeat';

/**
 * An archived workspace is read-only: every write made as one of its members is refused until an owner
 * unarchives it; the caller's own account stays editable. Runs after authentication, which has loaded the caller's membership.
 */
export function refuseWritesToArchivedWorkspaces(scope: FastifyInstance): void {
  scope.addHook('onRequest', async (request) => {
    const workspace = request.membership?.workspace;
    if (!workspace?.archived_at || READS.has(request.method) || request.routeOptions.config.allowWhenArchived) return;
    if (isAccountRoute(request.routeOptions.url ?? '')) return;
    throw workspaceArchived();
  });
}
