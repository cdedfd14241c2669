import type { FastifyInstance, FastifyReply, FastifyRequest, RouteShorthandOptions } from 'fastify';

export interface EventStream {
  /** Sends one named event whose data is JSON. */
  send(event: string, data: unknown): void;
  readonly closed: boolean;
}

export type StreamOpened = (stream: EventStream, request: FastifyRequest) => (() => void) | void;

const KEEP_ALIVE_MS = 25_000;

/** Turns a request's reply into an open event stream; the caller ends it with `end()` when it has no more to say. */
export function openEventStream(request: FastifyRequest, reply: FastifyReply): EventStream & { end(): void } {
  reply.hijack();
  const raw = reply.raw;
  raw.writeHead(200, {
    ...(reply.getHeaders() as Record<string, string>),
    'content-type': 'text/event-stream; charset=utf-8',
    'cache-control': 'no-cache',
    connection: 'keep-alive',
    'x-accel-buffering': 'no',
  });
  let closed = false;
  request.raw.on('close', () => {
    closed = true;
  });
  return {
    send(event, data) {
      if (closed || raw.writableEnded) return;
      raw.write(`event: ${event}\ndata: ${JSON.stringify(data)}\n\n`);
    },
    get closed() {
      return closed || raw.writableEnded;
    },
    end() {
      if (!raw.writableEnded) raw.end();
    },
  };
}

/**
 * Registers a server-sent-events endpoint. Authentication is the usual bearer header or, since a
 * browser EventSource cannot set headers, the `token` query parameter. `opened` may return a clean-up
 * function, run when the client goes away.
 */
export function eventStreamRoute(app: FastifyInstance, path: string, opened: StreamOpened, options: RouteShorthandOptions = {}): void {
  app.get(path, { ...options, config: { auth: 'member', queryToken: true, ...options.config } }, (request, reply) => {
    const stream = openEventStream(request, reply);
    const raw = reply.raw;
    raw.write(': connected\n\n');
    const keepAlive = setInterval(() => raw.write(': keep-alive\n\n'), KEEP_ALIVE_MS);
    const cleanUp = opened(stream, request);
    request.raw.on('close', () => {
      clearInterval(keepAlive);
      if (cleanUp) cleanUp();
    });
  });
}
