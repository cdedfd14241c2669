import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { notFound } from '../../../infra/errors.js';
import { date, id, query } from '../schemas.js';

/** The tracked entries of one local day, the caller's or a teammate's. */
export default async function timelineRoutes(app: FastifyInstance): Promise<void> {
  const { dayService, workspaces } = app.services;

  app.get<{ Querystring: { date?: string; actor_id?: string } }>(
    '/timeline',
    { schema: { querystring: query({ date, actor_id: id }) } },
    async (request) => {
      const { member } = membershipOf(request);
      const viewed = request.query.actor_id ? workspaces.findMemberByActor(request.query.actor_id) : member;
      if (!viewed || viewed.workspace_id !== member.workspace_id) throw notFound('Member');
      return { data: dayService.timeline(member, request.query.date, viewed) };
    },
  );
}
