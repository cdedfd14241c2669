import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { PassThrough } from 'node:stream';
import type { FastifyInstance } from 'fastify';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../test-support/harness.js';
import { authenticateRoutes } from './authentication.js';
import { eventStreamRoute } from './event-stream.js';
import { socketRoute } from './socket.js';

let t: TestApp;
let webDist: string;
const LEAKED_TOKEN = `zrt_${'Q'.repeat(43)}`;
const logLines: string[] = [];

/** Routes only these tests use, registered inside an authenticated /v1 scope like the real areas. */
async function testRoutes(scope: FastifyInstance) {
  authenticateRoutes(scope, scope.services);
  eventStreamRoute(scope, '/stream', (stream, request) => {
    stream.send('hello', { actor_id: request.grant!.actor_id });
  });
  socketRoute(scope, '/socket', (socket, request) => {
    socket.send(JSON.stringify({ actor_id: request.grant!.actor_id }));
  });
  scope.get('/explode', { config: { auth: 'none' } }, async () => {
    throw new Error('disk on fire at /secret/path');
  });
  scope.get('/leak', { config: { auth: 'none' } }, async (request) => {
    request.log.info({ detail: `handing over ${LEAKED_TOKEN}` }, 'Your sign-in code is 314159');
    throw new Error(`refresh failed for ${LEAKED_TOKEN}`);
  });
}

beforeAll(async () => {
  const logStream = new PassThrough();
  logStream.on('data', (chunk: Buffer) => logLines.push(...chunk.toString().split('\n').filter(Boolean)));
  webDist = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-web-dist-'));
  fs.mkdirSync(path.join(webDist, 'assets'));
  fs.writeFileSync(path.join(webDist, 'index.html'), '<!doctype html><title>Zobrin</title>');
  fs.writeFileSync(path.join(webDist, 'assets', 'index-abc.js'), 'console.log(1)');
  t = await startTestApp({ ZOBRIN_SERVER_LOG_LEVEL: 'info', ZOBRIN_SERVER_DEV_OUTBOX: 'true', ZOBRIN_SERVER_WEB_DIST: webDist }, logStream);
  await t.app.register(testRoutes, { prefix: '/v1/test' });
});
afterAll(async () => {
  await t.close();
  fs.rmSync(webDist, { recursive: true, force: true });
});

describe('GET /health', () => {
  it('answers version, commit and build time without authentication', async () => {
    const answer = await t.call('GET', '/health');
    expect(answer.status).toBe(200);
    expect(Object.keys(answer.json).sort()).toEqual(['built', 'commit', 'version']);
  });
});

describe('the web client and unknown paths', () => {
  it('serves built files and the index page for client routes', async () => {
    expect((await t.call('GET', '/assets/index-abc.js')).json).toBe('console.log(1)');
    for (const url of ['/', '/w/acme/tasks?x=1', '/login']) {
      const page = await t.call('GET', url);
      expect(page.status).toBe(200);
      expect(String(page.json)).toContain('<title>Zobrin</title>');
    }
  });

  it('answers unknown server paths with the JSON 404', async () => {
    for (const [method, url] of [['GET', '/v1/nothing-here'], ['POST', '/v1/nothing'], ['GET', '/dev/nothing']] as const) {
      const answer = await t.call(method, url, { body: method === 'POST' ? {} : undefined });
      expect(answer.status).toBe(404);
      expect(answer.json.error.code).toBe('NOT_FOUND');
    }
  });
});

describe('errors', () => {
  it('hides the cause of a server fault from the caller and logs it', async () => {
    const answer = await t.call('GET', '/v1/test/explode');
    expect(answer.status).toBe(500);
    expect(answer.json.error).toEqual({ code: 'INTERNAL_ERROR', message: 'Something went wrong on our end. Please try again.' });
    expect(logLines.some((line) => line.includes('disk on fire'))).toBe(true);
  });
});

describe('request log', () => {
  it('never records tokens, codes or bodies', async () => {
    const tokens = await t.signIn('logged@example.com');
    const code = t.latestCode('logged@example.com');
    await t.call('GET', '/v1/me?token=query-secret-value', { token: tokens.access_token });
    await t.call('POST', '/v1/auth/refresh', { body: { refresh_token: tokens.refresh_token } });
    const log = logLines.join('\n');
    expect(log).toContain('/v1/me?token=[redacted]');
    for (const secret of [tokens.access_token, tokens.refresh_token, 'query-secret-value', `"${code}"`]) {
      expect(log).not.toContain(secret);
    }
  });

  it('redacts secrets by their shape in anything logged, errors included', async () => {
    expect((await t.call('GET', '/v1/test/leak')).status).toBe(500);
    const log = logLines.join('\n');
    expect(log).toContain('refresh failed for [redacted]');
    expect(log).not.toContain(LEAKED_TOKEN);
    expect(log).not.toContain('314159');
  });
});

describe('CORS', () => {
  it.each([
    ['http://localhost:3000', true],
    ['zobrin-app://localhost', true],
    ['http://evil.example', false],
  ])('origin %s allowed: %s', async (origin, allowed) => {
    const answer = await t.call('OPTIONS', '/v1/me', { headers: { origin, 'access-control-request-method': 'GET' } });
    expect(answer.headers['access-control-allow-origin'] === origin).toBe(allowed);
  });
});

describe('GET /dev/outbox', () => {
  it('lists the mail sent to an address with its code when switched on', async () => {
    await t.call('POST', '/v1/auth/magic-link/request', { body: { email: 'outbox@example.com' } });
    const answer = await t.call('GET', '/dev/outbox?email=Outbox@Example.com');
    expect(answer.json.data[0]).toMatchObject({ to: 'outbox@example.com', code: t.latestCode('outbox@example.com') });
    expect(answer.json.data[0].link).toMatch(/^http:\/\/localhost:3000\/auth\/verify\?token=/);
  });

  it('does not exist unless switched on', async () => {
    const plain = await startTestApp();
    try {
      expect((await plain.call('GET', '/dev/outbox?email=a@example.com')).status).toBe(404);
    } finally {
      await plain.close();
    }
  });
});

describe('event stream helper', () => {
  it('accepts the token in the query and sends named JSON events', async () => {
    const tokens = await t.signIn('stream@example.com');
    const address = await listening();
    const controller = new AbortController();
    try {
      const refused = await fetch(`${address}/v1/test/stream`);
      expect(refused.status).toBe(401);
      const response = await fetch(`${address}/v1/test/stream?token=${tokens.access_token}`, { signal: controller.signal });
      expect(response.headers.get('content-type')).toContain('text/event-stream');
      const reader = response.body!.getReader();
      let text = '';
      while (!text.includes('event: hello')) text += new TextDecoder().decode((await reader.read()).value);
      expect(text).toContain(`data: {"actor_id":"${tokens.actor_id}"}`);
    } finally {
      controller.abort();
    }
  });
});

/** The test app's address, listening on a free loopback port from the first call on. */
async function listening(): Promise<string> {
  if (!t.app.server.listening) return t.app.listen({ port: 0, host: '127.0.0.1' });
  const { port } = t.app.server.address() as net.AddressInfo;
  return `http://127.0.0.1:${port}`;
}

/** The status line the server answers a WebSocket upgrade request with. */
function upgradeStatus(address: string, url: string): Promise<string> {
  const { hostname, port } = new URL(address);
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), hostname, () => {
      socket.write(
        `GET ${url} HTTP/1.1\r\nHost: ${hostname}\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n` +
          'Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n',
      );
    });
    let text = '';
    socket.on('data', (chunk) => {
      text += chunk.toString();
      if (text.includes('\r\n')) {
        resolve(text.slice(0, text.indexOf('\r\n')));
        socket.destroy();
      }
    });
    socket.on('error', reject);
    socket.on('close', () => resolve(text.split('\r\n')[0] ?? ''));
  });
}

describe('WebSocket upgrades', () => {
  it('never switches protocols for an unknown path or without a token', async () => {
    const address = await listening();
    for (const url of ['/v1/nothing-here', '/', '/w/acme/tasks', '/v1/me', '/v1/test/socket']) {
      const status = await upgradeStatus(address, url);
      expect(status, url).toMatch(/^HTTP\/1\.1 4\d\d/);
    }
  });
});

describe('socket helper', () => {
  it('opens for a valid token and refuses without one', async () => {
    const tokens = await t.signIn('socket@example.com');
    let socket: Awaited<ReturnType<FastifyInstance['injectWS']>> | undefined;
    const message = await new Promise<string>((resolve) => {
      void t.app
        .injectWS(`/v1/test/socket?token=${tokens.access_token}`, {}, { onInit: (ws) => ws.once('message', (data: Buffer) => resolve(data.toString())) })
        .then((opened) => (socket = opened));
    });
    expect(JSON.parse(message)).toEqual({ actor_id: tokens.actor_id });
    socket?.terminate();
    await expect(t.app.injectWS('/v1/test/socket')).rejects.toThrow();
  });
});
