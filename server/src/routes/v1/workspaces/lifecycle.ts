import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { body, emptyBody, str } from '../schemas.js';

/** The owner's controls over the whole workspace: team features, archiving and scheduled deletion. */
export default async function workspaceLifecycleRoutes(app: FastifyInstance): Promise<void> {
  const { workspaceService, workspaceLifecycleService: lifecycle } = app.services;

  app.post('/workspaces/me/enable-team', { schema: { body: emptyBody } }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: workspaceService.record(lifecycle.enableTeam(workspace, member), member) };
  });

  app.post('/workspaces/me/archive', { schema: { body: emptyBody } }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: workspaceService.settings(lifecycle.archive(workspace, member)) };
  });

  // Reachable while archived: it is the way back.
  app.post('/workspaces/me/unarchive', { config: { allowWhenArchived: true }, schema: { body: emptyBody } }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: workspaceService.settings(lifecycle.unarchive(workspace, member)) };
  });

  app.post<{ Body: { confirm_slug: string } }>(
    '/workspaces/me/schedule-deletion',
    { config: { allowWhenArchived: true }, schema: { body: body({ confirm_slug: str(100, 1) }, ['confirm_slug']) } },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      return { data: workspaceService.settings(await lifecycle.scheduleDeletion(workspace, member, request.body.confirm_slug)) };
    },
  );

  app.delete('/workspaces/me/schedule-deletion', { config: { allowWhenArchived: true }, schema: {} }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: workspaceService.settings(lifecycle.cancelDeletion(workspace, member)) };
  });
}
