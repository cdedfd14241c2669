import type { FastifyInstance } from 'fastify';
import { grantOf, membershipOf } from '../../../http/authentication.js';
import { found } from '../../../infra/errors.js';
import { body, email, emptyBody, oneOf, query, str } from '../schemas.js';

const inviteToken = str(200, 1);

/** Invitations: created by owners and admins, opened by link, or waiting for an account without a workspace. */
export default async function teamRoutes(app: FastifyInstance): Promise<void> {
  const { invitesService, users, tokens } = app.services;
  const userOf = (userId: string) => found(users.find(userId), 'User');

  app.post<{ Body: { email: string; role: 'admin' | 'member' | 'agent'; name?: string } }>(
    '/team/invites',
    { schema: { body: body({ email, role: oneOf('admin', 'member', 'agent'), name: str(100) }, ['email', 'role']) } },
    async (request, reply) => {
      const { workspace, member } = membershipOf(request);
      reply.status(201);
      return { data: await invitesService.create(workspace, member, request.body) };
    },
  );

  app.get<{ Querystring: { token: string } }>(
    '/team/invites/info',
    { config: { auth: 'none' }, schema: { querystring: query({ token: inviteToken }, ['token']) } },
    async (request) => ({ data: invitesService.info(request.query.token) }),
  );

  app.post<{ Body: { token: string } }>(
    '/team/invites/accept',
    { config: { auth: 'user' }, schema: { body: body({ token: inviteToken }, ['token']) } },
    async (request) => {
      const grant = grantOf(request);
      const joined = invitesService.accept(request.body.token, userOf(grant.user_id));
      // A sign-in made while waiting on invitations now belongs to the workspace it joined.
      tokens.bindFamilyToWorkspace(grant.family_id, joined.workspace_id, joined.actor_id);
      return { data: joined };
    },
  );

  app.get('/team/invites/mine', { config: { auth: 'user' }, schema: {} }, async (request) => ({
    data: invitesService.mine(userOf(grantOf(request).user_id)),
  }));

  app.post('/team/invites/accept-mine', { config: { auth: 'user' }, schema: { body: emptyBody } }, async (request) => {
    const grant = grantOf(request);
    const joined = invitesService.acceptMine(userOf(grant.user_id));
    // The caller signed in while waiting on this invite; its tokens now belong to the joined workspace.
    tokens.bindFamilyToWorkspace(grant.family_id, joined.workspace_id, joined.actor_id);
    return { data: joined };
  });

  app.post('/team/invites/request-resend', { config: { auth: 'user' }, schema: { body: emptyBody } }, async (request) => {
    await invitesService.requestResend(userOf(grantOf(request).user_id));
    return { ok: true };
  });
}
