/**
 * Loopback load test of the server on a database of 10,000 users: requests per second and p99 latency
 * for GET /v1/me and for the sign-in code request. Runs the real server in a child process.
 */
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import autocannon from 'autocannon';
import { UsersRepository } from '../src/areas/accounts/users-repository.js';
import { WorkspaceService } from '../src/areas/workspaces/workspace-service.js';
import { WorkspacesRepository } from '../src/areas/workspaces/workspaces-repository.js';
import { openDatabase } from '../src/infra/database.js';
import { report, signIn, startBenchServer } from './bench-support.js';

const USERS = 10_000;
const DURATION_SECONDS = 10;
const CONNECTIONS = 10;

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

async function main(): Promise<void> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-bench-'));
  const databaseFile = path.join(dir, 'zobrin.sqlite');
  const populatedAt = Date.now();
  populate(databaseFile);
  console.log(`populated ${USERS} users with their workspaces in ${((Date.now() - populatedAt) / 1000).toFixed(1)} s`);

  const { origin, server } = await startBenchServer(dir);
  try {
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
