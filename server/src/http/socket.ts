import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { WebSocket } from '@fastify/websocket';

export type SocketOpened = (socket: WebSocket, request: FastifyRequest) => void;

/**
 * Registers a WebSocket endpoint. The upgrade request is authenticated like any other route, with the
 * access token in the `token` query parameter; a refused upgrade answers with the usual error status.
 */
export function socketRoute(app: FastifyInstance, path: string, opened: SocketOpened): void {
  app.get(path, { websocket: true, config: { auth: 'member', queryToken: true } }, (socket, request) => opened(socket, request));
}
