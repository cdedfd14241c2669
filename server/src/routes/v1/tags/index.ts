import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { limitFrom, query, queryInt, str } from '../schemas.js';

/** The workspace's tags (written on sessions), most used first; with `q`, those starting with it. */
export default async function tagRoutes(app: FastifyInstance): Promise<void> {
  const { search } = app.services;

  app.get<{ Querystring: { q?: string; limit?: string } }>(
    '/tags',
    { schema: { querystring: query({ q: str(60), limit: queryInt }) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      const hits = search.matchTags(workspace.workspace_id, request.query.q ?? '', limitFrom(request.query.limit, 20, 100));
      return { data: hits.map((hit) => ({ tag_id: hit.entity_id, name: hit.title })) };
    },
  );
}
