// The web client's only road to the product server. Builds each request (prefix, headers, bearer token),
// cures an expired token with one shared refresh and a single retry, turns every failure into an ApiError,
// showing an error toast for calls that are not silent, and tells the reachability watch what it saw.
import { toast } from 'sonner';
import { SERVER_ORIGIN } from '../config';
import { ApiError, NETWORK_ERROR_MESSAGE, networkError, sessionExpiredError } from './api-error';
import { navigateFullPage } from './page-location';
import { noteServerAnswered, noteServerUnreachable } from './server-reachability';
import { refreshTokensOnce } from './token-refresh';
import { clearAuthStorage, getAccessToken } from './token-store';

export { ApiError } from './api-error';

export interface ApiCallOptions {
  /** A silent call shows no error toast; it fails all the same. */
  silent?: boolean;
}

export type ApiRequestInit = RequestInit & ApiCallOptions;

const SERVER_ERROR_TOAST = 'Something went wrong on our end. Please try again.';
const GENERIC_ERROR_TOAST = 'Something went wrong';
// Pages that must stay put when the server says the account is waiting on an invitation.
const INVITE_PENDING_EXEMPT_PATHS = ['/invite-pending', '/accept-invite', '/login'];

function apiUrl(path: string): string {
  return SERVER_ORIGIN + (path.startsWith('/v1') ? path : `/v1${path}`);
}

function buildHeaders(init: RequestInit): Headers {
  const headers = new Headers();
  if (!(init.body instanceof FormData)) headers.set('Content-Type', 'application/json');
  new Headers(init.headers).forEach((value, name) => headers.set(name, value));
  // An empty Content-Type from the caller removes it, so that a multipart form can set its own boundary.
  if (headers.get('Content-Type') === '') headers.delete('Content-Type');
  const token = getAccessToken();
  if (token) headers.set('Authorization', `Bearer ${token}`);
  return headers;
}

function failUnreached(silent: boolean): never {
  noteServerUnreachable();
  if (!silent) toast.error(NETWORK_ERROR_MESSAGE);
  throw networkError();
}

async function send(url: string, init: RequestInit, silent: boolean): Promise<Response> {
  let response: Response;
  try {
    response = await fetch(url, init);
  } catch {
    return failUnreached(silent);
  }
  noteServerAnswered();
  return response;
}

async function readErrorBody(response: Response): Promise<{ code?: unknown; message?: unknown }> {
  try {
    const body = (await response.json()) as { error?: { code?: unknown; message?: unknown } } | null;
    return body?.error ?? {};
  } catch {
    return {};
  }
}

async function failWith(response: Response, silent: boolean): Promise<never> {
  const body = await readErrorBody(response);
  const code = typeof body.code === 'string' && body.code ? body.code : 'UNKNOWN';
  const message = typeof body.message === 'string' && body.message ? body.message : response.statusText;
  const error = new ApiError(response.status, code, message);

  if (code === 'INVITE_PENDING') {
    if (!INVITE_PENDING_EXEMPT_PATHS.includes(window.location.pathname)) navigateFullPage('/invite-pending');
    throw error;
  }
  if (!silent && response.status !== 401) {
    toast.error(response.status >= 500 ? SERVER_ERROR_TOAST : message || GENERIC_ERROR_TOAST);
  }
  throw error;
}

/**
 * Sends one request to the server. `path` is prefixed with "/v1" unless it has it; `init` goes to the request
 * as given, except `silent`. Resolves with the parsed JSON body, or undefined for 204/205 and empty bodies.
 */
export async function apiRequest<T = unknown>(path: string, init: ApiRequestInit = {}): Promise<T> {
  return parseBody<T>(await requestText(path, init));
}

function parseBody<T>(text: string | undefined): T {
  return (text === undefined || text === '' ? undefined : JSON.parse(text)) as T;
}

/** The body of the answer as text, or undefined for 204/205. */
async function requestText(path: string, init: ApiRequestInit): Promise<string | undefined> {
  const { silent = false, ...requestInit } = init;
  // A change may make any read answered from now on differ: later reads are not joined to earlier ones.
  if ((requestInit.method ?? 'GET') !== 'GET') readsInFlight.clear();
  const url = apiUrl(path);
  const headers = buildHeaders(requestInit);
  const sentToken = headers.get('Authorization')?.replace(/^Bearer /, '') || null;

  let response = await send(url, { ...requestInit, headers }, silent);

  if (response.status === 401 && sentToken) {
    const outcome = await refreshTokensOnce(sentToken);
    // A refresh that got no answer keeps the sign-in: the server may only be away for a moment.
    if (outcome === 'unreachable') failUnreached(silent);
    if (outcome === 'rejected') {
      clearAuthStorage();
      navigateFullPage('/login');
      throw sessionExpiredError();
    }
    headers.set('Authorization', `Bearer ${getAccessToken() ?? ''}`);
    response = await send(url, { ...requestInit, headers }, silent);
  }

  if (!response.ok) return failWith(response, silent);
  if (response.status === 204 || response.status === 205) return undefined;
  return response.text();
}

/**
 * Reads in flight by sign-in and address: the same read asked for again meanwhile (several parts of a page loading
 * at once) shares the one answer, each caller with its own copy of the body. Another sign-in never shares one.
 */
const readsInFlight = new Map<string, Promise<string | undefined>>();

function sharedRead<T>(path: string, init: ApiRequestInit): Promise<T> {
  const key = `${init.silent ? 'silent' : 'loud'} ${getAccessToken() ?? ''} ${apiUrl(path)}`;
  let text = readsInFlight.get(key);
  if (!text) {
    const read = requestText(path, init).finally(() => {
      if (readsInFlight.get(key) === read) readsInFlight.delete(key);
    });
    readsInFlight.set(key, read);
    text = read;
  }
  return text.then((body) => parseBody<T>(body));
}

// Absent and empty-valued bodies (null, false, 0, "") are not sent; an empty object is sent as "{}".
function jsonBody(body: unknown): string | undefined {
  return body ? JSON.stringify(body) : undefined;
}

function callInit(method: string, options: ApiCallOptions | undefined, defaultSilent: boolean): ApiRequestInit {
  return { method, silent: options?.silent ?? defaultSilent };
}

/** Reads are silent by default; writes show an error toast unless told to be silent. */
export const apiClient = {
  get<T = unknown>(path: string, options?: ApiCallOptions): Promise<T> {
    return sharedRead<T>(path, callInit('GET', options, true));
  },
  post<T = unknown>(path: string, body?: unknown, options?: ApiCallOptions): Promise<T> {
    return apiRequest<T>(path, { ...callInit('POST', options, false), body: jsonBody(body) });
  },
  patch<T = unknown>(path: string, body?: unknown, options?: ApiCallOptions): Promise<T> {
    return apiRequest<T>(path, { ...callInit('PATCH', options, false), body: jsonBody(body) });
  },
  put<T = unknown>(path: string, body?: unknown, options?: ApiCallOptions): Promise<T> {
    return apiRequest<T>(path, { ...callInit('PUT', options, false), body: jsonBody(body) });
  },
  delete<T = unknown>(path: string, options?: ApiCallOptions): Promise<T> {
    return apiRequest<T>(path, callInit('DELETE', options, false));
  },
  postForm<T = unknown>(path: string, form: FormData, options?: ApiCallOptions): Promise<T> {
    return apiRequest<T>(path, { ...callInit('POST', options, false), body: form, headers: { 'Content-Type': '' } });
  },
};

/** Turns a server-relative address from a record (`avatar_url`, `logo_url`) into an absolute one. */
export function apiAssetUrl(value: string | null | undefined): string | undefined {
  if (!value) return undefined;
  return value.startsWith('/') ? SERVER_ORIGIN + value : value;
}
