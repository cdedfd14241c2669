import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { body, oneOf, str } from '../schemas.js';

/** Presence beats: the caller is active or idle at this moment. */
export default async function heartbeatRoutes(app: FastifyInstance): Promise<void> {
  const { presence, clock } = app.services;
  app.post<{ Body: { status: 'active' | 'idle'; source?: string } }>(
    '/heartbeat',
    { config: { reportScope: true }, schema: { body: body({ status: oneOf('active', 'idle'), source: str(40, 1) }, ['status']) } },
    async (request) => {
      const { member } = membershipOf(request);
      const beat = { actor_id: member.actor_id, status: request.body.status, source: request.body.source ?? 'browser', beat_at: isoAt(clock.now()) };
      presence.record(beat);
      return { data: { status: beat.status, beat_at: beat.beat_at } };
    },
  );
}
