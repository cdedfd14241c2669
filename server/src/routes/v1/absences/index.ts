import type { FastifyInstance } from 'fastify';
import type { AbsenceRequest, AbsenceScope } from '../../../areas/time-off/time-off-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, date, nullableId, nullableStr, oneOf, params, query } from '../schemas.js';

const kind = oneOf('vacation', 'sick', 'holiday', 'parental', 'other');

/** Time off and company closures. */
export default async function absenceRoutes(app: FastifyInstance): Promise<void> {
  const { timeOffService } = app.services;

  app.get<{ Querystring: { from: string; to: string; scope?: AbsenceScope } }>(
    '/absences',
    { schema: { querystring: query({ from: date, to: date, scope: oneOf('me', 'team', 'workspace') }, ['from', 'to']) } },
    async (request) => {
      const { from, to, scope } = request.query;
      return { data: timeOffService.list(membershipOf(request).member, from, to, scope ?? 'me') };
    },
  );

  app.post<{ Body: AbsenceRequest }>(
    '/absences',
    {
      schema: {
        body: body(
          { starts_on: date, ends_on: date, kind, day_fraction: { enum: [0.5, 1] }, note: nullableStr(1000), actor_id: nullableId },
          ['starts_on', 'ends_on', 'kind'],
        ),
      },
    },
    async (request, reply) => {
      reply.status(201);
      return { data: timeOffService.book(membershipOf(request).member, request.body) };
    },
  );

  app.delete<{ Params: { id: string } }>('/absences/:id', { schema: { params: params('id') } }, async (request, reply) => {
    timeOffService.remove(membershipOf(request).member, request.params.id);
    reply.status(204);
  });
}
