import { afterEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { ADMIN_SESSION_TOKEN_KEY, AdminApiError, adminApi, onAdminUnauthorized } from './admin-api';

function signIn({ session = 'zos_session' as string | null } = {}) {
  localStorage.setItem('zobrin_access_token', 'access-1');
  localStorage.setItem('zobrin_refresh_token', 'refresh-1');
  if (session) sessionStorage.setItem(ADMIN_SESSION_TOKEN_KEY, session);
}

async function failureOf(call: () => Promise<unknown>): Promise<AdminApiError> {
  const error = await call().then(
    () => null,
    (caught: unknown) => caught,
  );
  expect(error).toBeInstanceOf(AdminApiError);
  return error as AdminApiError;
}

afterEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

describe('admin client', () => {
  it('prefixes /v1/admin and sends the bearer and the console session header', async () => {
    signIn();
    const server = installFakeFetch();
    server.on('GET', '/v1/admin/connector-errors', { body: { data: [] } });
    expect(await adminApi.connectorErrors()).toEqual([]);
    const [request] = server.requestsTo('GET', '/v1/admin/connector-errors');
    expect(request!.headers.get('Authorization')).toBe('Bearer access-1');
    expect(request!.headers.get('X-Admin-Session-Token')).toBe('zos_session');
  });

  it('sends no console session header for the sign-in check', async () => {
    signIn({ session: null });
    const server = installFakeFetch();
    server.on('GET', '/v1/admin/session', { body: { data: { email: 'ops@example.com', display_name: 'Ops', has_passkey: false } } });
    expect((await adminApi.session()).email).toBe('ops@example.com');
    expect(server.requestsTo('GET', '/v1/admin/session')[0]!.headers.has('X-Admin-Session-Token')).toBe(false);
  });

  it.each([
    { name: 'no user token', setup: () => undefined, status: 401, code: 'NOT_LOGGED_IN', message: 'You must be logged into Zobrin first' },
    { name: 'no console session', setup: () => signIn({ session: null }), status: 401, code: 'NO_ADMIN_SESSION', message: 'No admin session — tap your passkey to sign in' },
  ])('refuses to call without $name, and signals unauthorized', async ({ setup, status, code, message }) => {
    setup();
    const server = installFakeFetch();
    const heard: string[] = [];
    const stop = onAdminUnauthorized((error) => heard.push(error.code));
    const error = await failureOf(() => adminApi.info());
    stop();
    expect({ status: error.status, code: error.code, message: error.message }).toEqual({ status, code, message });
    expect(heard).toEqual([code]);
    expect(server.requests).toHaveLength(0);
  });

  it.each([
    { status: 403, code: 'NOT_OPERATOR', unauthorized: true },
    { status: 401, code: 'ADMIN_SESSION_INVALID', unauthorized: true },
    { status: 409, code: 'NO_EMBEDDING_MODEL', unauthorized: false },
    { status: 400, code: 'BAD_REQUEST', unauthorized: false },
  ])('turns a $status answer into AdminApiError with the server code and message', async ({ status, code, unauthorized }) => {
    signIn();
    const server = installFakeFetch();
    server.on('POST', '/v1/auth/refresh', { body: { access_token: 'access-2', refresh_token: 'refresh-2' } });
    server.on('POST', '/v1/admin/backfill-embeddings', { status, body: { error: { code, message: `Refused: ${code}` } } });
    const heard: number[] = [];
    const stop = onAdminUnauthorized((error) => heard.push(error.status));
    const error = await failureOf(() => adminApi.startBackfill());
    stop();
    expect({ status: error.status, code: error.code, message: error.message, unauthorized: error.unauthorized }).toEqual({
      status,
      code,
      message: `Refused: ${code}`,
      unauthorized,
    });
    expect(heard).toEqual(unauthorized ? [status] : []);
  });
});
