import { toast } from 'sonner';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { installFakeShell, type FakeShell } from '../../test/fake-shell';
import { SERVER_ORIGIN } from '../config';
import { ApiError, apiAssetUrl, apiClient, apiRequest } from './api-client';
import { navigateFullPage } from './page-location';

vi.mock('./page-location', () => ({ navigateFullPage: vi.fn() }));

const SIGNED_IN = {
  zobrin_access_token: 'access-1',
  zobrin_refresh_token: 'refresh-1',
  zobrin_actor_id: 'actor-1',
  zobrin_workspace_id: 'ws-1',
};

function signIn(): void {
  for (const [key, value] of Object.entries(SIGNED_IN)) localStorage.setItem(key, value);
}

function errorBody(code: string, message: string) {
  return { error: { code, message } };
}

let server: FakeServer;
let toastError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  server = installFakeFetch();
  toastError = vi.spyOn(toast, 'error').mockImplementation(() => 0);
  toastError.mockClear();
  vi.mocked(navigateFullPage).mockClear();
  window.history.replaceState(null, '', '/');
});

describe('apiRequest', () => {
  it.each([
    ['/me', '/v1/me'],
    ['/v1/me', '/v1/me'],
    ['/sessions?state=active', '/v1/sessions?state=active'],
  ])('sends %s to the server as %s', async (path, sentPath) => {
    server.on('GET', sentPath.split('?')[0], { body: { data: 1 } });
    await apiClient.get(path);
    expect(server.requests[0].url).toBe(SERVER_ORIGIN + sentPath);
  });

  it('sends JSON with the bearer token when one is stored', async () => {
    signIn();
    server.on('POST', '/v1/tasks', { status: 201, body: { data: { id: 't1' } } });
    const answer = await apiClient.post('/tasks', { title: 'x' });
    const request = server.requests[0];
    expect(answer).toEqual({ data: { id: 't1' } });
    expect(request.headers.get('Authorization')).toBe('Bearer access-1');
    expect(request.headers.get('Content-Type')).toBe('application/json');
    expect(request.json).toEqual({ title: 'x' });
  });

  it('sends no Authorization header without a token', async () => {
    server.on('GET', '/v1/me', { body: {} });
    await apiClient.get('/me');
    expect(server.requests[0].headers.has('Authorization')).toBe(false);
  });

  it.each([
    [undefined, undefined],
    [null, undefined],
    [false, undefined],
    [0, undefined],
    ['', undefined],
    [{}, '{}'],
    [[], '[]'],
  ])('sends the body %j as %j', async (body, sent) => {
    server.on('PATCH', '/v1/me', { body: {} });
    await apiClient.patch('/me', body);
    expect(server.requests[0].body).toBe(sent);
  });

  it('lets postForm send the form without a JSON content type', async () => {
    server.on('POST', '/v1/files', { body: { data: {} } });
    const form = new FormData();
    form.append('file', new Blob(['x']), 'a.txt');
    await apiClient.postForm('/files', form);
    expect(server.requests[0].body).toBe(form);
    expect(server.requests[0].headers.has('Content-Type')).toBe(false);
  });

  it('passes other request settings through and takes out silent', async () => {
    server.on('POST', '/v1/raw', { status: 400, body: errorBody('BAD_REQUEST', 'nope') });
    const call = apiRequest('/raw', { method: 'POST', body: 'a=1', headers: { 'X-Extra': 'yes' }, silent: true });
    await expect(call).rejects.toMatchObject({ status: 400, code: 'BAD_REQUEST' });
    expect(server.requests[0].headers.get('X-Extra')).toBe('yes');
    expect(server.requests[0].body).toBe('a=1');
    expect(toastError).not.toHaveBeenCalled();
  });

  it.each([
    [204, ''],
    [205, ''],
    [200, ''],
  ])('returns nothing for status %i with an empty body', async (status) => {
    server.on('DELETE', '/v1/tasks/1', { status });
    await expect(apiClient.delete('/tasks/1')).resolves.toBeUndefined();
  });

  it('fails with a parse error, not an ApiError, on a success body that is not JSON', async () => {
    server.on('GET', '/v1/odd', { body: 'not json' });
    const error = await apiClient.get('/odd').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(SyntaxError);
  });
});

describe('reads asked for again while in flight', () => {
  /** Answers each read of `path` with the number of reads the server has seen, once released. */
  function heldRoute(path: string) {
    let release = () => undefined as void;
    const released = new Promise<void>((resolve) => (release = resolve));
    let served = 0;
    server.on('GET', path, async () => {
      served += 1;
      const answer = { body: { data: { read: served } } };
      await released;
      return answer;
    });
    return { release };
  }

  it('share one request, each caller with its own copy of the answer', async () => {
    const route = heldRoute('/v1/plate');
    const first = apiClient.get<{ data: { read: number } }>('/plate');
    const second = apiClient.get<{ data: { read: number } }>('/v1/plate');
    route.release();
    const [a, b] = await Promise.all([first, second]);
    expect(server.requestsTo('GET', '/v1/plate')).toHaveLength(1);
    expect(a).toEqual({ data: { read: 1 } });
    a.data.read = 99;
    expect(b).toEqual({ data: { read: 1 } });
  });

  it.each([
    ['a change was sent after the first read started', () => void apiClient.post('/plate', { title: 'New' }, { silent: true }).catch(() => undefined)],
    ['the first read has been answered', null],
  ])('are asked anew when %s', async (_case, between) => {
    server.on('POST', '/v1/plate', { status: 201, body: { data: {} } });
    const route = heldRoute('/v1/plate');
    const first = apiClient.get('/plate');
    if (between) between();
    else {
      route.release();
      await first;
    }
    const second = apiClient.get('/plate');
    route.release();
    expect(await Promise.all([first, second])).toEqual([{ data: { read: 1 } }, { data: { read: 2 } }]);
    expect(server.requestsTo('GET', '/v1/plate')).toHaveLength(2);
  });

  it('do not join a silent read to one that toasts its failure', async () => {
    server.on('GET', '/v1/plate', { status: 500, body: errorBody('INTERNAL', 'Boom') });
    const outcomes = await Promise.allSettled([apiClient.get('/plate', { silent: false }), apiClient.get('/plate')]);
    expect(outcomes.map((outcome) => outcome.status)).toEqual(['rejected', 'rejected']);
    expect(server.requestsTo('GET', '/v1/plate')).toHaveLength(2);
    expect(toastError).toHaveBeenCalledTimes(1);
  });
});

describe('errors and toasts', () => {
  it('keeps a failing GET silent and makes a failing POST toast the server-error text', async () => {
    server.on('GET', '/v1/boom', { status: 500, body: errorBody('INTERNAL', 'db down') });
    server.on('POST', '/v1/boom', { status: 500, body: errorBody('INTERNAL', 'db down') });

    await expect(apiClient.get('/boom')).rejects.toMatchObject({ status: 500, code: 'INTERNAL', message: 'db down' });
    expect(toastError).not.toHaveBeenCalled();

    await expect(apiClient.post('/boom', {})).rejects.toBeInstanceOf(ApiError);
    expect(toastError).toHaveBeenCalledExactlyOnceWith('Something went wrong on our end. Please try again.');
  });

  it.each([
    ['the server message', errorBody('RATE_LIMITED', 'Slow down'), undefined, 'Slow down'],
    ['the status text without an error member', { detail: 'x' }, undefined, 'Conflict'],
    ['"Something went wrong" without message or status text', { error: { code: 'X' } }, '', 'Something went wrong'],
  ])('toasts %s on a 4xx write', async (_case, body, statusText, shown) => {
    server.on('PUT', '/v1/thing', { status: 409, statusText, body });
    await expect(apiClient.put('/thing', { a: 1 })).rejects.toBeInstanceOf(ApiError);
    expect(toastError).toHaveBeenCalledExactlyOnceWith(shown);
  });

  it('gives code UNKNOWN and the status text for an error body without an error member', async () => {
    server.on('GET', '/v1/thing', { status: 404, body: '<html>nope</html>' });
    const error = (await apiClient.get('/thing').catch((e: unknown) => e)) as ApiError;
    expect(error).toMatchObject({ name: 'ApiError', status: 404, code: 'UNKNOWN', message: 'Not Found', isNetworkError: false });
  });

  it('turns an unreachable server into NETWORK_ERROR, toasting only loud calls', async () => {
    server.on('GET', '/v1/me', 'network-error');
    server.on('POST', '/v1/me', 'network-error');
    const silent = (await apiClient.get('/me').catch((e: unknown) => e)) as ApiError;
    expect(silent).toMatchObject({ status: 0, code: 'NETWORK_ERROR', isNetworkError: true });
    expect(toastError).not.toHaveBeenCalled();

    await expect(apiClient.post('/me', { a: 1 })).rejects.toMatchObject({ code: 'NETWORK_ERROR' });
    expect(toastError).toHaveBeenCalledExactlyOnceWith("Can't reach Zobrin — check your connection and try again.");
  });

  it.each([
    ['/w/acme/sessions', true],
    ['/login', false],
    ['/accept-invite', false],
    ['/invite-pending', false],
  ])('on INVITE_PENDING at %s navigates to /invite-pending: %s, never toasting', async (path, navigates) => {
    window.history.replaceState(null, '', path);
    server.on('POST', '/v1/sessions', { status: 403, body: errorBody('INVITE_PENDING', 'Waiting on an invite') });
    await expect(apiClient.post('/sessions', { intent: 'x' })).rejects.toMatchObject({ code: 'INVITE_PENDING' });
    expect(toastError).not.toHaveBeenCalled();
    if (navigates) expect(navigateFullPage).toHaveBeenCalledExactlyOnceWith('/invite-pending');
    else expect(navigateFullPage).not.toHaveBeenCalled();
  });
});

describe('token refresh on 401', () => {
  let shell: FakeShell;

  beforeEach(() => {
    shell = installFakeShell();
    signIn();
  });

  // Answers 401 to the old token and OK to the new one, as a server would after the token expired.
  function expiringRoute(path: string, data: unknown) {
    server.on('GET', path, (request) =>
      request.headers.get('Authorization') === 'Bearer access-2'
        ? { body: { data } }
        : { status: 401, body: errorBody('TOKEN_EXPIRED', 'expired') },
    );
  }

  it('shares one refresh between concurrent 401s and retries each call once with the new token', async () => {
    expiringRoute('/v1/me', 'me');
    expiringRoute('/v1/plate', 'plate');
    server.on('POST', '/v1/auth/refresh', { body: { access_token: 'access-2', refresh_token: 'refresh-2' } });

    const answers = await Promise.all([apiClient.get('/me'), apiClient.get('/plate')]);

    expect(answers).toEqual([{ data: 'me' }, { data: 'plate' }]);
    const refreshes = server.requestsTo('POST', '/v1/auth/refresh');
    expect(refreshes).toHaveLength(1);
    expect(refreshes[0].json).toEqual({ refresh_token: 'refresh-1', device_type: 'web' });
    expect(refreshes[0].headers.has('Authorization')).toBe(false);
    expect(server.requestsTo('GET', '/v1/me')).toHaveLength(2);
    expect(server.requestsTo('GET', '/v1/plate')).toHaveLength(2);
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-2');
    expect(localStorage.getItem('zobrin_refresh_token')).toBe('refresh-2');
    await vi.waitFor(() =>
      expect(shell.invocationsOf('plugin:zobrin-mobile|sync_tokens')).toEqual([
        { payload: { accessToken: 'access-2', refreshToken: 'refresh-2' } },
      ]),
    );
  });

  it('starts a new refresh with the newest refresh token for a 401 after the last refresh ended', async () => {
    server.on('GET', '/v1/me', { status: 401, body: errorBody('TOKEN_EXPIRED', 'expired') });
    server.once('GET', '/v1/me', { status: 401 });
    server.once('GET', '/v1/me', { body: { data: 1 } });
    server.once('POST', '/v1/auth/refresh', { body: { access_token: 'access-2', refresh_token: 'refresh-2' } });
    server.once('POST', '/v1/auth/refresh', { body: { access_token: 'access-3', refresh_token: 'refresh-3' } });
    await apiClient.get('/me');

    server.once('GET', '/v1/me', { status: 401 });
    server.once('GET', '/v1/me', { body: { data: 2 } });
    await apiClient.get('/me');

    const sent = server.requestsTo('POST', '/v1/auth/refresh').map((r) => (r.json as { refresh_token: string }).refresh_token);
    expect(sent).toEqual(['refresh-1', 'refresh-2']);
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-3');
  });

  it('on a failed refresh clears the four keys, tells the shell, lands on /login and fails with TOKEN_INVALID', async () => {
    server.on('GET', '/v1/me', { status: 401, body: errorBody('TOKEN_EXPIRED', 'expired') });
    server.on('POST', '/v1/auth/refresh', { status: 400, body: errorBody('BAD_REQUEST', 'refresh token revoked') });

    const error = await apiClient.get('/me').catch((e: unknown) => e);

    expect(error).toMatchObject({ name: 'ApiError', status: 401, code: 'TOKEN_INVALID', message: 'Session expired' });
    for (const key of Object.keys(SIGNED_IN)) expect(localStorage.getItem(key)).toBeNull();
    expect(navigateFullPage).toHaveBeenCalledExactlyOnceWith('/login');
    await vi.waitFor(() => expect(shell.invocationsOf('plugin:zobrin-mobile|clear_tokens')).toHaveLength(1));
    expect(toastError).not.toHaveBeenCalled();
  });

  it('keeps the sign-in when the refresh gets no answer, failing the call as unreachable', async () => {
    server.on('GET', '/v1/me', { status: 401, body: errorBody('TOKEN_EXPIRED', 'expired') });
    server.on('POST', '/v1/auth/refresh', 'network-error');

    await expect(apiClient.get('/me')).rejects.toMatchObject({ status: 0, code: 'NETWORK_ERROR' });

    for (const [key, value] of Object.entries(SIGNED_IN)) expect(localStorage.getItem(key)).toBe(value);
    expect(navigateFullPage).not.toHaveBeenCalled();
    expect(shell.invocationsOf('plugin:zobrin-mobile|clear_tokens')).toHaveLength(0);
  });

  it('does not refresh a second 401 on the retried call, and shows no toast for it', async () => {
    server.on('POST', '/v1/tasks', { status: 401, body: errorBody('FORBIDDEN_TOKEN', 'still no') });
    server.on('POST', '/v1/auth/refresh', { body: { access_token: 'access-2', refresh_token: 'refresh-2' } });

    await expect(apiClient.post('/tasks', { a: 1 })).rejects.toMatchObject({ status: 401, code: 'FORBIDDEN_TOKEN' });
    expect(server.requestsTo('POST', '/v1/auth/refresh')).toHaveLength(1);
    expect(server.requestsTo('POST', '/v1/tasks')).toHaveLength(2);
    expect(toastError).not.toHaveBeenCalled();
    expect(navigateFullPage).not.toHaveBeenCalled();
  });

  it('neither refreshes nor navigates for a 401 on a call made without a token', async () => {
    localStorage.removeItem('zobrin_access_token');
    server.on('GET', '/v1/me', { status: 401, body: errorBody('UNAUTHORIZED', 'sign in') });
    await expect(apiClient.get('/me')).rejects.toMatchObject({ status: 401, code: 'UNAUTHORIZED' });
    expect(server.requestsTo('POST', '/v1/auth/refresh')).toHaveLength(0);
    expect(navigateFullPage).not.toHaveBeenCalled();
    expect(localStorage.getItem('zobrin_refresh_token')).toBe('refresh-1');
  });
});

describe('apiAssetUrl', () => {
  it.each([
    ['/files/a.png', `${SERVER_ORIGIN}/files/a.png`],
    ['https://cdn.example.com/a.png', 'https://cdn.example.com/a.png'],
    ['', undefined],
    [null, undefined],
    [undefined, undefined],
  ])('turns %j into %j', (value, expected) => {
    expect(apiAssetUrl(value)).toBe(expected);
  });
});
