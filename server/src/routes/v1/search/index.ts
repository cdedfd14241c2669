import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { limitFrom, query, queryInt, str } from '../schemas.js';

/** Search across the workspace for the start palette (and the search page). */
export default async function searchRoutes(app: FastifyInstance): Promise<void> {
  const { searchService } = app.services;

  app.get<{ Querystring: { q: string; limit?: string } }>(
    '/search',
    { schema: { querystring: query({ q: str(200), limit: queryInt }, ['q']) } },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      return searchService.search(workspace.workspace_id, member.actor_id, request.query.q, limitFrom(request.query.limit, 12, 50));
    },
  );
}
