import type { FastifyInstance } from 'fastify';
import type { TimesEdit } from '../../../areas/sessions/session-times-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, bool, nullableStr, params, str } from '../schemas.js';

// Times are read by the service, which names a malformed one in plain words.
const instant = str(40, 1);

/** Manual corrections of a session's start and end; overlapping sessions are trimmed or archived on request. */
export default async function sessionTimesRoutes(app: FastifyInstance): Promise<void> {
  const { sessionTimesService, sessionsService } = app.services;

  app.patch<{ Params: { id: string }; Body: TimesEdit }>(
    '/sessions/:id/times',
    {
      schema: {
        params: params('id'),
        body: body({ started_at: instant, ended_at: instant, edit_reason: nullableStr(500), auto_trim_overlap: bool }),
      },
    },
    async (request) => {
      const { member } = membershipOf(request);
      const { session, trimmed, archived } = sessionTimesService.edit(member, request.params.id, request.body);
      return { data: { ...sessionsService.record(session, member), trimmed_count: trimmed, archived_count: archived } };
    },
  );
}
