import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { limitFrom, oneOf, query, queryInt } from '../schemas.js';

/** Plate suggestions computed from the caller's tasks; only pending ones exist. */
export default async function suggestionRoutes(app: FastifyInstance): Promise<void> {
  app.get<{ Querystring: { status?: 'pending'; limit?: string } }>(
    '/suggestions',
    { schema: { querystring: query({ status: oneOf('pending'), limit: queryInt }) } },
    async (request) => ({ data: app.services.dayService.suggestions(membershipOf(request).member, limitFrom(request.query.limit, 4, 20)) }),
  );
}
