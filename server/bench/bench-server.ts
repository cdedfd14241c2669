/**
 * Loopback load test of the server on a database of 10,000 users: requests per second and p99 latency
 * for GET /v1/me and for the sign-in code request. Runs the real server in a child process.
 */
import { type ChildProcess, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import autocannon from 'autocannon';
import { UsersRepository } from '../src/areas/accounts/users-repository.js';
import { WorkspaceService } from '../src/areas/workspaces/workspace-service.js';
import { WorkspacesRepository } from '../src/areas/workspaces/workspaces-repository.js';
import { openDatabase } from '../src/infra/database.js';

const USERS = 10_000;
const DURATION_SECONDS = 10;
const CONNECTIONS = 10;
const serverDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

const benchEmail = (n: number) => `bench-user-${String(n).padStart(5, '0')}@example.com`;

function populate(databaseFile: string): void {
  const db = openDatabase(databaseFile);
  const users = new UsersRepository(db);
  const workspaces = new WorkspaceService(new WorkspacesRepository(db));
  const now = new Date().toISOString();
  db.transaction(() => {
    for (let n = 1; n <= USERS; n += 1) {
      workspaces.createOwnWorkspace(users.create(benchEmail(n), `Bench User ${n}`, now), now);
    }
  })();
  db.close();
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

async function waitForHealth(origin: string, server: ChildProcess): Promise<void> {
  const deadline = Date.now() + 60_000;
  while (Date.now() < deadline) {
    if (server.exitCode !== null) throw new Error(`the server exited with status ${server.exitCode}`);
    try {
      if ((await fetch(`${origin}/health`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  throw new Error('the server did not start within 60 s');
}

async function signIn(origin: string, email: string): Promise<string> {
  const post = (url: string, body: unknown) =>
    fetch(`${origin}${url}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  await post('/v1/auth/magic-link/request', { email });
  const outbox = (await (await fetch(`${origin}/dev/outbox?email=${encodeURIComponent(email)}`)).json()) as { data: { code: string }[] };
  const answer = (await (await post('/v1/auth/verify-code', { email, code: outbox.data[0]!.code })).json()) as { access_token: string };
  return answer.access_token;
}

function report(name: string, result: autocannon.Result): void {
  const failed = result.errors + result.non2xx;
  console.log(
    `${name.padEnd(36)} ${result.requests.average.toFixed(0).padStart(7)} req/s   p99 ${String(result.latency.p99).padStart(4)} ms` +
      (failed ? `   (${failed} failed of ${result.requests.total})` : ''),
  );
}

async function main(): Promise<void> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-bench-'));
  const databaseFile = path.join(dir, 'zobrin.sqlite');
  const populatedAt = Date.now();
  populate(databaseFile);
  console.log(`populated ${USERS} users with their workspaces in ${((Date.now() - populatedAt) / 1000).toFixed(1)} s`);

  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  const server = spawn(process.execPath, ['--import', 'tsx', 'src/server.ts'], {
    cwd: serverDir,
    stdio: ['ignore', 'ignore', 'inherit'],
    env: {
      ...process.env,
      ZOBRIN_SERVER_HOST: '127.0.0.1',
      ZOBRIN_SERVER_PORT: String(port),
      ZOBRIN_SERVER_DATA_DIR: dir,
      ZOBRIN_SERVER_LOG_LEVEL: 'warn',
      ZOBRIN_SERVER_DEV_OUTBOX: 'true',
      ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '10000000',
    },
  });
  try {
    await waitForHealth(origin, server);
    const accessToken = await signIn(origin, benchEmail(1));
    console.log(`load: ${CONNECTIONS} connections for ${DURATION_SECONDS} s per endpoint, loopback`);
    report('GET /v1/me', await autocannon({
      url: `${origin}/v1/me`, connections: CONNECTIONS, duration: DURATION_SECONDS, headers: { authorization: `Bearer ${accessToken}` },
    }));
    let next = 0;
    report('POST /v1/auth/magic-link/request', await autocannon({
      url: origin,
      connections: CONNECTIONS,
      duration: DURATION_SECONDS,
      requests: [{
        method: 'POST',
        path: '/v1/auth/magic-link/request',
        headers: { 'content-type': 'application/json' },
        setupRequest: (request) => ({ ...request, body: JSON.stringify({ email: benchEmail((next++ % USERS) + 1) }) }),
      }],
    }));
  } finally {
    server.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
