import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { FastifyInstance, InjectOptions } from 'fastify';
import { type AppOptions, buildApp } from '../app.js';
import { loadConfig } from '../infra/config.js';

/** A clock tests move by hand. */
export class TestClock {
  constructor(public current = Date.parse('2026-03-02T10:00:00.000Z')) {}
  now = () => this.current;
  advance(ms: number) {
    this.current += ms;
  }
}

export interface TestApp {
  app: FastifyInstance;
  clock: TestClock;
  dir: string;
  printed: string[];
  call(method: InjectOptions['method'], url: string, options?: CallOptions): Promise<{ status: number; json: any; headers: Record<string, unknown> }>;
  latestCode(email: string): string;
  latestMagicToken(email: string): string;
  signIn(email: string): Promise<Tokens>;
  close(): Promise<void>;
}

export interface CallOptions {
  token?: string;
  body?: unknown;
  headers?: Record<string, string>;
  /** The caller's address; 127.0.0.1 when absent. */
  from?: string;
}

export interface Tokens {
  access_token: string;
  refresh_token: string;
  actor_id: string;
  workspace_id: string;
}

/** Calls under /v1 as one signed-in person. */
export function callerOf(t: TestApp, who: Tokens) {
  return {
    get: (url: string) => t.call('GET', `/v1${url}`, { token: who.access_token }),
    post: (url: string, body: unknown = {}) => t.call('POST', `/v1${url}`, { token: who.access_token, body }),
    patch: (url: string, body: unknown) => t.call('PATCH', `/v1${url}`, { token: who.access_token, body }),
    put: (url: string, body: unknown) => t.call('PUT', `/v1${url}`, { token: who.access_token, body }),
    del: (url: string) => t.call('DELETE', `/v1${url}`, { token: who.access_token }),
  };
}

/** Boots the real app on a fresh SQLite file in its own temporary directory. */
export async function startTestApp(
  env: Record<string, string> = {},
  logStream?: NodeJS.WritableStream,
  options: Pick<AppOptions, 'observeRoute'> = {},
): Promise<TestApp> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-server-test-'));
  const config = loadConfig({
    ZOBRIN_SERVER_DATA_DIR: dir,
    ZOBRIN_SERVER_LOG_LEVEL: 'silent',
    ZOBRIN_SERVER_WEB_DIST: path.join(dir, 'no-web-build'),
    ZOBRIN_SERVER_INFERENCE_DELAY_MS: '0',
    ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '1000',
    // Large reads in the request's turn: a test's app boots in milliseconds and reads its own writes at once.
    ZOBRIN_SERVER_READ_WORKERS: '0',
    ...env,
  });
  const clock = new TestClock();
  const printed: string[] = [];
  const app = await buildApp({ config, clock, print: (line) => printed.push(line), logStream, ...options });

  const call: TestApp['call'] = async (method, url, options = {}) => {
    const headers: Record<string, string> = { ...options.headers };
    if (options.token) headers.authorization = `Bearer ${options.token}`;
    const response = await app.inject({
      method,
      url,
      headers,
      ...(options.from ? { remoteAddress: options.from } : {}),
      ...(options.body !== undefined ? { payload: options.body as InjectOptions['payload'] } : {}),
    });
    let json: unknown = null;
    if (response.body) {
      try {
        json = JSON.parse(response.body);
      } catch {
        json = response.body;
      }
    }
    return { status: response.statusCode, json, headers: response.headers };
  };

  const latestMessage = (email: string) => {
    const [message] = app.services.outbox.listFor(email, 1);
    if (!message) throw new Error(`no mail for ${email}`);
    return message;
  };
  const latestCode = (email: string) => /code is (\d{6})/.exec(latestMessage(email).body)![1]!;
  const latestMagicToken = (email: string) => /verify\?token=(\S+)/.exec(latestMessage(email).body)![1]!;

  const signIn = async (email: string): Promise<Tokens> => {
    const requested = await call('POST', '/v1/auth/magic-link/request', { body: { email } });
    if (requested.status !== 200) throw new Error(`code request failed: ${JSON.stringify(requested.json)}`);
    const verified = await call('POST', '/v1/auth/verify-code', { body: { email, code: latestCode(email) } });
    if (verified.status !== 200) throw new Error(`verify failed: ${JSON.stringify(verified.json)}`);
    return verified.json as Tokens;
  };

  return {
    app, clock, dir, printed, call, latestCode, latestMagicToken, signIn,
    async close() {
      await app.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
