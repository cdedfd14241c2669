import type { FastifyInstance } from 'fastify';
import type { FocusEndReason } from '../../../areas/focus/focus-repository.js';
import { focusSprintRecord, type FocusStart } from '../../../areas/focus/focus-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, bool, int, nullableId, oneOf, params } from '../schemas.js';

/** Focus sprints of the caller. */
export default async function focusRoutes(app: FastifyInstance): Promise<void> {
  const { focusService } = app.services;

  app.get('/focus/active', { schema: {} }, async (request) => {
    const sprint = focusService.active(membershipOf(request).member);
    return { data: sprint ? focusSprintRecord(sprint) : null };
  });

  app.post<{ Body: FocusStart }>(
    '/focus',
    {
      schema: {
        body: body(
          { session_id: nullableId, plate_item_id: nullableId, planned_minutes: int(1, 480), auto_dnd: bool },
          ['planned_minutes'],
        ),
      },
    },
    async (request, reply) => {
      const sprint = focusService.start(membershipOf(request).member, request.body);
      reply.status(201);
      return { data: focusSprintRecord(sprint) };
    },
  );

  app.patch<{ Params: { id: string }; Body: { end_reason: FocusEndReason } }>(
    '/focus/:id',
    { schema: { params: params('id'), body: body({ end_reason: oneOf('completed', 'cancelled') }, ['end_reason']) } },
    async (request) => ({
      data: focusSprintRecord(focusService.end(membershipOf(request).member, request.params.id, request.body.end_reason)),
    }),
  );
}
