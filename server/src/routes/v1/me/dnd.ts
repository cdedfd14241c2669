import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { body, nullableInt } from '../schemas.js';

/** Silent mode of the caller: notifications arrive already read until it ends. */
export default async function dndRoutes(app: FastifyInstance): Promise<void> {
  const { focusService } = app.services;

  app.get('/me/dnd', { schema: {} }, async (request) => ({ data: focusService.dndState(membershipOf(request).member) }));

  app.post<{ Body: { minutes: number | null } }>(
    '/me/dnd',
    { schema: { body: body({ minutes: nullableInt(1, 1440) }, ['minutes']) } },
    async (request) => ({ data: focusService.setDnd(membershipOf(request).member, request.body.minutes) }),
  );
}
