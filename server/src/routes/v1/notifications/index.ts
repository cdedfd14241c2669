import type { FastifyInstance, FastifyRequest } from 'fastify';
import { notificationRecord } from '../../../areas/notifications/notifications-repository.js';
import type { StreamTicketHolder } from '../../../areas/notifications/stream-tickets.js';
import { grantOf, membershipOf } from '../../../http/authentication.js';
import { eventStreamRoute } from '../../../http/event-stream.js';
import { isoAt } from '../../../infra/clock.js';
import { forbidden, found, unauthorized } from '../../../infra/errors.js';
import type { Services } from '../../../services.js';
import { emptyBody, limitFrom, params, query, queryInt, str } from '../schemas.js';

/**
 * Who opens the stream: a bearer header (clients that can set one) or a stream ticket in the `token` query
 * parameter (browsers). An access token in the query is refused, so it never lands in an address.
 */
function streamHolder(services: Services, request: FastifyRequest): StreamTicketHolder {
  const header = request.headers.authorization;
  let holder: StreamTicketHolder | null = null;
  if (header) {
    const match = /^Bearer\s+(\S+)$/i.exec(header);
    const grant = match ? services.authService.grantFor(match[1]!) : null;
    if (grant?.scope !== 'workspace' && grant) throw forbidden('This token can only report sessions and usage');
    if (grant?.actor_id && grant.workspace_id) holder = { user_id: grant.user_id, actor_id: grant.actor_id, workspace_id: grant.workspace_id };
  } else {
    const ticket = (request.query as { token?: string }).token;
    holder = ticket ? services.streamTickets.redeem(ticket) : null;
  }
  if (!holder) throw unauthorized('A valid stream ticket is required');
  const member = services.workspaces.findMemberByActor(holder.actor_id);
  if (!member || !member.is_active || member.workspace_id !== holder.workspace_id) {
    throw unauthorized('This sign-in no longer has access to the workspace');
  }
  return holder;
}

/** The caller's notifications, newest first; marking read; and the live stream. */
export default async function notificationRoutes(app: FastifyInstance): Promise<void> {
  const { notifications, notificationHub, streamTickets, clock } = app.services;

  app.get<{ Querystring: { limit?: string } }>(
    '/notifications',
    { schema: { querystring: query({ limit: queryInt }) } },
    async (request) => {
      const { member } = membershipOf(request);
      return { data: notifications.list(member.actor_id, limitFrom(request.query.limit, 50, 100)).map(notificationRecord) };
    },
  );

  app.patch<{ Params: { id: string } }>(
    '/notifications/:id/read',
    { schema: { params: params('id'), body: emptyBody } },
    async (request) => {
      const { member } = membershipOf(request);
      found(notifications.find(member.actor_id, request.params.id), 'Notification');
      notifications.markRead(member.actor_id, request.params.id, isoAt(clock.now()));
      return { data: notificationRecord(notifications.find(member.actor_id, request.params.id)!) };
    },
  );

  app.post('/notifications/read-all', { schema: { body: emptyBody } }, async (request) => {
    const { member } = membershipOf(request);
    return { data: { updated: notifications.markAllRead(member.actor_id, isoAt(clock.now())) } };
  });

  app.post('/notifications/stream-ticket', { schema: { body: emptyBody } }, async (request) => {
    const { member } = membershipOf(request);
    const grant = grantOf(request);
    return { data: streamTickets.issue({ user_id: grant.user_id, actor_id: member.actor_id, workspace_id: member.workspace_id }) };
  });

  eventStreamRoute(
    app,
    '/notifications/stream',
    (stream, request) => {
      const holder = (request as FastifyRequest & { streamHolder: StreamTicketHolder }).streamHolder;
      return notificationHub.listen(holder.actor_id, (notification) => stream.send('notification', notification));
    },
    {
      config: { auth: 'none' },
      schema: { querystring: query({ token: str(200, 1) }) },
      preHandler: async (request) => {
        (request as FastifyRequest & { streamHolder: StreamTicketHolder }).streamHolder = streamHolder(app.services, request);
      },
    },
  );
}
