import type { FastifyInstance } from 'fastify';
import type { StreamRow } from '../../../areas/today/day-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { limitFrom, oneOf, query, queryInt } from '../schemas.js';

/** The caller's feed of closed sessions and completed plate items, newest first. */
export default async function streamRoutes(app: FastifyInstance): Promise<void> {
  app.get<{ Querystring: { limit?: string; kind?: StreamRow['kind'] } }>(
    '/stream',
    { schema: { querystring: query({ limit: queryInt, kind: oneOf('session_closed', 'plate_completed') }) } },
    async (request) => ({
      data: app.services.dayService.stream(membershipOf(request).member, request.query.kind ?? null, limitFrom(request.query.limit, 50, 200)),
    }),
  );
}
