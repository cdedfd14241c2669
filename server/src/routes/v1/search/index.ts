import type { FastifyInstance } from 'fastify';
import { TYPE_FILTERS } from '../../../areas/search/search-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { badRequest } from '../../../infra/errors.js';
import { limitFrom, query, queryInt, str } from '../schemas.js';

/** Search across the workspace for the start palette (and the search page). */
export default async function searchRoutes(app: FastifyInstance): Promise<void> {
  const { searchService } = app.services;

  app.get<{ Querystring: { q: string; limit?: string; types?: string } }>(
    '/search',
    { schema: { querystring: query({ q: str(200), limit: queryInt, types: str(200) }, ['q']) } },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      const types = (request.query.types ?? '').split(',').map((type) => type.trim()).filter(Boolean);
      const unknown = types.find((type) => !(type in TYPE_FILTERS));
      if (unknown) throw badRequest(`Unknown result type "${unknown}"; use ${Object.keys(TYPE_FILTERS).join(', ')}`);
      return searchService.search(workspace.workspace_id, member.actor_id, { text: request.query.q, limit: limitFrom(request.query.limit, 12, 50), types });
    },
  );
}
