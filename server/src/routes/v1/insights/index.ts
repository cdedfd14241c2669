import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { emptyBody, limitFrom, query, queryInt } from '../schemas.js';

/** Weekly summaries of the caller's sessions. */
export default async function insightRoutes(app: FastifyInstance): Promise<void> {
  const { insightsService } = app.services;

  app.get<{ Querystring: { limit?: string } }>(
    '/insights',
    { schema: { querystring: query({ limit: queryInt }) } },
    async (request) => {
      const rows = insightsService.list(membershipOf(request).member, limitFrom(request.query.limit, 20, 50));
      return { data: rows.map((row) => insightsService.record(row)) };
    },
  );

  app.get('/insights/latest', { schema: {} }, async (request) => {
    const row = insightsService.latest(membershipOf(request).member);
    return { data: row ? insightsService.record(row) : null };
  });

  app.post('/insights/generate', { schema: { body: emptyBody } }, async (request, reply) => {
    reply.status(201);
    return { data: insightsService.record(insightsService.generate(membershipOf(request).member)) };
  });
}
