// A fake server at the fetch level for tests. Routes answer by method and path (the query is ignored unless the
// route's path has one); every request is recorded. Unrouted requests get a 404 error body.
//
//   const server = installFakeFetch();
//   server.on('GET', '/v1/me', { body: { data: makeUser() } });
//   server.on('POST', '/v1/auth/refresh', { status: 400, body: { error: { code: 'BAD', message: 'no' } } });
//   server.on('GET', '/v1/x', 'network-error');
//   server.requestsTo('POST', '/v1/auth/refresh')  // → recorded requests
//
// Installed for the current test only: it is removed when the test finishes.
import { onTestFinished, vi } from 'vitest';

export interface FakeResponse {
  status?: number;
  statusText?: string;
  /** Sent as JSON unless it is a string, which is sent as it is. */
  body?: unknown;
}

export interface RecordedRequest {
  method: string;
  url: string;
  /** Path without the origin, query included. */
  path: string;
  headers: Headers;
  /** The body as sent: text for JSON, the FormData for forms. */
  body: BodyInit | null | undefined;
  /** The body parsed as JSON when it is JSON text, else undefined. */
  json: unknown;
}

export type Responder =
  | FakeResponse
  | 'network-error'
  | ((request: RecordedRequest) => FakeResponse | 'network-error' | Promise<FakeResponse | 'network-error'>);

interface Route {
  method: string;
  path: string;
  responder: Responder;
  once: boolean;
}

const STATUS_TEXTS: Record<number, string> = {
  200: 'OK',
  201: 'Created',
  204: 'No Content',
  205: 'Reset Content',
  400: 'Bad Request',
  401: 'Unauthorized',
  403: 'Forbidden',
  404: 'Not Found',
  409: 'Conflict',
  500: 'Internal Server Error',
  503: 'Service Unavailable',
};

export interface FakeServer {
  /** Answers every matching request with `responder` (later routes win over earlier ones). */
  on(method: string, path: string, responder: Responder): FakeServer;
  /** Answers the next matching request only; one-shot routes are used before lasting ones, in order. */
  once(method: string, path: string, responder: Responder): FakeServer;
  readonly requests: RecordedRequest[];
  requestsTo(method: string, path: string): RecordedRequest[];
}

function matches(route: Route, method: string, url: URL): boolean {
  if (route.method !== method) return false;
  return route.path.includes('?') ? route.path === url.pathname + url.search : route.path === url.pathname;
}

function parseJson(body: BodyInit | null | undefined): unknown {
  if (typeof body !== 'string') return undefined;
  try {
    return JSON.parse(body);
  } catch {
    return undefined;
  }
}

function toResponse(answer: FakeResponse): Response {
  const status = answer.status ?? 200;
  const statusText = answer.statusText ?? STATUS_TEXTS[status] ?? '';
  const noBody = status === 204 || status === 205 || answer.body === undefined;
  const text = noBody ? null : typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body);
  return new Response(text, { status, statusText, headers: { 'Content-Type': 'application/json' } });
}

export function installFakeFetch(): FakeServer {
  const routes: Route[] = [];
  const requests: RecordedRequest[] = [];

  const fakeFetch = async (input: RequestInfo | URL, init: RequestInit = {}): Promise<Response> => {
    const asRequest = input instanceof Request ? input : null;
    const url = new URL(typeof input === 'string' ? input : input instanceof URL ? input.href : input.url);
    const method = (init.method ?? asRequest?.method ?? 'GET').toUpperCase();
    const request: RecordedRequest = {
      method,
      url: url.href,
      path: url.pathname + url.search,
      headers: new Headers(init.headers ?? asRequest?.headers),
      body: init.body,
      json: parseJson(init.body),
    };
    requests.push(request);

    const oneShot = routes.findIndex((route) => route.once && matches(route, method, url));
    const route =
      oneShot >= 0 ? routes.splice(oneShot, 1)[0] : [...routes].reverse().find((r) => !r.once && matches(r, method, url));
    if (!route) return toResponse({ status: 404, body: { error: { code: 'NOT_FOUND', message: `No fake route for ${method} ${url.pathname}` } } });

    const answer = typeof route.responder === 'function' ? await route.responder(request) : route.responder;
    if (answer === 'network-error') throw new TypeError('Failed to fetch');
    return toResponse(answer);
  };

  vi.stubGlobal('fetch', vi.fn(fakeFetch));
  onTestFinished(() => {
    vi.unstubAllGlobals();
  });

  const server: FakeServer = {
    on(method, path, responder) {
      routes.push({ method, path, responder, once: false });
      return server;
    },
    once(method, path, responder) {
      routes.push({ method, path, responder, once: true });
      return server;
    },
    requests,
    requestsTo(method, path) {
      return requests.filter((r) => r.method === method && (path.includes('?') ? r.path === path : r.path.split('?')[0] === path));
    },
  };
  return server;
}
