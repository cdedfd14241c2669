import type { FastifyInstance, FastifyRequest, RouteShorthandOptions } from 'fastify';

export interface EventStream {
  /** Sends one named event whose data is JSON. */
  send(event: string, data: unknown): void;
  readonly closed: boolean;
}

export type StreamOpened = (stream: EventStream, request: FastifyRequest) => (() => void) | void;

const KEEP_ALIVE_MS = 25_000;

/**
 * Registers a server-sent-events endpoint. Authentication is the usual bearer header or, since a
 * browser EventSource cannot set headers, the `token` query parameter. `opened` may return a clean-up
 * function, run when the client goes away.
 */
export function eventStreamRoute(app: FastifyInstance, path: string, opened: StreamOpened, options: RouteShorthandOptions = {}): void {
  app.get(path, { ...options, config: { auth: 'member', queryToken: true, ...options.config } }, (request, reply) => {
    reply.hijack();
    const raw = reply.raw;
    raw.writeHead(200, {
      ...(reply.getHeaders() as Record<string, string>),
      'content-type': 'text/event-stream; charset=utf-8',
      'cache-control': 'no-cache',
      connection: 'keep-alive',
      'x-accel-buffering': 'no',
    });
    raw.write(': connected\n\n');
    let closed = false;
    const stream: EventStream = {
      send(event, data) {
        if (closed) return;
        raw.write(`event: ${event}\ndata: ${JSON.stringify(data)}\n\n`);
      },
      get closed() {
        return closed;
      },
    };
    const keepAlive = setInterval(() => raw.write(': keep-alive\n\n'), KEEP_ALIVE_MS);
    const cleanUp = opened(stream, request);
    request.raw.on('close', () => {
      closed = true;
      clearInterval(keepAlive);
      if (cleanUp) cleanUp();
    });
  });
}
