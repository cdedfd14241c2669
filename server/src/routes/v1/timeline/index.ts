import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { date, id, query } from '../schemas.js';

/** One local day of tracked time entries (the caller's, or a teammate's with `actor_id`). */
export default async function timelineRoutes(app: FastifyInstance): Promise<void> {
  const { dayTimelineService } = app.services;
  app.get<{ Querystring: { date?: string; actor_id?: string } }>(
    '/timeline',
    { schema: { querystring: query({ date, actor_id: id }) } },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      return dayTimelineService.day(member, workspace, request.query.date, request.query.actor_id);
    },
  );
}
