import type { FastifyInstance } from 'fastify';
import type { PreferenceChanges } from '../../../areas/notifications/preferences-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { body, bool, nullableStr } from '../schemas.js';

const preferenceBody = body(
  {
    event_type: { type: 'string', minLength: 1, maxLength: 80, pattern: '^(\\*|[a-z0-9_.]+)$' },
    enabled: bool,
    in_app: bool,
    email: bool,
    push: bool,
    sound: bool,
    sound_id: nullableStr(40),
  },
  ['event_type'],
);

/** The caller's notification preferences per event type ("*" is the default row). */
export default async function notificationPreferenceRoutes(app: FastifyInstance): Promise<void> {
  const { notificationPreferences, clock } = app.services;

  app.get('/me/notification-preferences', { schema: {} }, async (request) => ({
    data: notificationPreferences.list(membershipOf(request).member.actor_id),
  }));

  app.patch<{ Body: PreferenceChanges & { event_type: string } }>(
    '/me/notification-preferences',
    { schema: { body: preferenceBody } },
    async (request) => {
      const { event_type, ...changes } = request.body;
      const stored = notificationPreferences.save(membershipOf(request).member.actor_id, event_type, changes, isoAt(clock.now()));
      return { data: stored };
    },
  );
}
