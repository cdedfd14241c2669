import type { FastifyInstance, FastifyRequest } from 'fastify';
import { grantOf, membershipOf } from '../../../http/authentication.js';
import { emptyBody, params, query, str } from '../schemas.js';

/** The close code of a refused or ended live connection; the client stops reconnecting and shows the reason. */
export const LIVE_REFUSED = 4001;

type LiveAccess = { actorId: string } | { refused: string };

declare module 'fastify' {
  interface FastifyRequest {
    liveAccess?: LiveAccess;
  }
}

/**
 * Live editing: a single-use ticket (POST …/sync-ticket) opens the document's socket at
 * /v1/documents/{id}/sync?token={ticket}. The ticket is checked before the upgrade; a connection that fails
 * the check is closed at once with 4001 and its reason, and is never joined to the document.
 */
export default async function documentLiveRoutes(app: FastifyInstance): Promise<void> {
  const { documentsService, documentTickets, liveRooms, workspaces, documents } = app.services;

  app.post<{ Params: { id: string } }>('/documents/:id/sync-ticket', { schema: { params: params('id'), body: emptyBody } }, async (request) => {
    const { member } = membershipOf(request);
    documentsService.get(member, request.params.id);
    const grant = grantOf(request);
    return { data: documentTickets.issue({ user_id: grant.user_id, actor_id: member.actor_id, workspace_id: member.workspace_id }) };
  });

  const access = (request: FastifyRequest<{ Params: { id: string }; Querystring: { token?: string } }>): LiveAccess => {
    const ticket = request.query.token;
    const holder = ticket ? documentTickets.redeem(ticket) : null;
    if (!holder) return { refused: 'Sign-in expired for real-time sync. Reload the page to reconnect.' };
    const member = workspaces.findMemberByActor(holder.actor_id);
    if (!member || !member.is_active || member.workspace_id !== holder.workspace_id) {
      return { refused: 'This sign-in no longer has access to the workspace.' };
    }
    if (!documents.find(member.workspace_id, request.params.id)) return { refused: 'This document does not exist or was deleted.' };
    return { actorId: member.actor_id };
  };

  app.get<{ Params: { id: string }; Querystring: { token?: string } }>(
    '/documents/:id/sync',
    {
      websocket: true,
      config: { auth: 'none', socket: true },
      schema: { params: params('id'), querystring: query({ token: str(200) }) },
      preValidation: async (request) => {
        request.liveAccess = access(request);
      },
    },
    (socket, request) => {
      const granted = request.liveAccess;
      if (!granted || 'refused' in granted) {
        socket.close(LIVE_REFUSED, granted?.refused ?? 'Not authorised');
        return;
      }
      const documentId = request.params.id;
      const peer = { send: (data: Uint8Array) => socket.send(data), close: (code: number, reason: string) => socket.close(code, reason) };
      liveRooms.join(documentId, peer, granted.actorId);
      socket.on('message', (data: Buffer, isBinary: boolean) => {
        if (!isBinary) return;
        try {
          liveRooms.receive(documentId, peer, new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
        } catch (error) {
          request.log.warn({ err: error, documentId }, 'live update refused');
          socket.close(1011, 'Could not apply the update');
        }
      });
      socket.on('close', () => liveRooms.leave(documentId, peer));
    },
  );
}
