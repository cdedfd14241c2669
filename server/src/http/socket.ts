import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { WebSocket } from '@fastify/websocket';
import { sendError } from './error-handler.js';

export type SocketOpened = (socket: WebSocket, request: FastifyRequest) => void;

declare module 'fastify' {
  interface FastifyContextConfig {
    /** Set by socketRoute: the only routes that may switch a request to the WebSocket protocol. */
    socket?: boolean;
  }
}

/**
 * Registers a WebSocket endpoint. The upgrade request is authenticated like any other route, with the
 * access token in the `token` query parameter; a refused upgrade answers with the usual error status.
 */
export function socketRoute(app: FastifyInstance, path: string, opened: SocketOpened): void {
  app.get(path, { websocket: true, config: { auth: 'member', queryToken: true, socket: true } }, (socket, request) => opened(socket, request));
}

/**
 * An upgrade request to any path that is not a socket route (an unknown path, an ordinary endpoint, a
 * page) is answered as a plain request with an error, never with 101 Switching Protocols.
 */
export function refuseStrayUpgrades(app: FastifyInstance): void {
  app.addHook('onRequest', async (request, reply) => {
    if (request.ws && !request.routeOptions.config.socket) {
      return sendError(reply, 404, 'NOT_FOUND', `No WebSocket endpoint at ${request.url.split('?')[0]}`);
    }
  });
}
