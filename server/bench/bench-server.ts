/**
 * Loopback load test of the server on one big workspace: 10,000 tasks, 100,000 sessions and 10,000 plate
 * items. Measures the quick panel's task listing, the plate at a fixed 500 requests/s, GET /v1/me at a
 * fixed 1,000 requests/s while heavy listings run at the same time, and the server's resident memory
 * throughout. Runs the real server in a child process and prints each figure beside its goal.
 */
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { monitorEventLoopDelay } from 'node:perf_hooks';
import autocannon from 'autocannon';
import { UsersRepository } from '../src/areas/accounts/users-repository.js';
import { WorkspaceService } from '../src/areas/workspaces/workspace-service.js';
import { AuditRepository } from '../src/areas/audit/audit-repository.js';
import { WorkspacesRepository } from '../src/areas/workspaces/workspaces-repository.js';
import { openDatabase } from '../src/infra/database.js';
import { addDays } from '../src/infra/local-time.js';
import { newId } from '../src/infra/secrets.js';
import { loadInOwnProcess, pacedLoad, serverProbe, signIn, startBenchServer, type LoadResult } from './bench-support.js';

const TASKS = 10_000;
const SESSIONS = 100_000;
const PLATE_ITEMS = 10_000;
const TEAMMATES = 9;
const DURATION_SECONDS = 10;
const OWNER_EMAIL = 'bench-owner@example.com';

const GOALS = { tasksP99Ms: 20, plateP99Ms: 10, meP99Ms: 10, rssMiB: 300 };

/** A small deterministic generator, so every run measures the same data. */
function numbers(seed: number) {
  let state = seed;
  return (below: number) => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state % below;
  };
}

function populate(databaseFile: string): void {
  const db = openDatabase(databaseFile);
  const users = new UsersRepository(db);
  const workspaces = new WorkspacesRepository(db);
  const workspaceService = new WorkspaceService(workspaces, new AuditRepository(db), db);
  const random = numbers(42);
  const nowMs = Date.now();
  const now = new Date(nowMs).toISOString();
  const today = now.slice(0, 10);
  const at = (msAgo: number) => new Date(nowMs - msAgo).toISOString();
  db.transaction(() => {
    const { workspace, member: owner } = workspaceService.createOwnWorkspace(users.create(OWNER_EMAIL, 'Bench Owner', now), now);
    const actors = [owner.actor_id];
    for (let n = 1; n <= TEAMMATES; n += 1) {
      actors.push(workspaces.addMember(workspace.workspace_id, users.create(`bench-mate-${n}@example.com`, `Mate ${n}`, now).user_id, 'member', now).actor_id);
    }
    const goalIds = Array.from({ length: 50 }, (_, n) => {
      const goalId = newId('gol');
      db.prepare('INSERT INTO goals (goal_id, workspace_id, title, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)')
        .run(goalId, workspace.workspace_id, `Goal ${n}`, owner.actor_id, now, now);
      return goalId;
    });
    const projectIds = Array.from({ length: 50 }, (_, n) => {
      const projectId = newId('prj');
      db.prepare('INSERT INTO projects (project_id, workspace_id, name, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)')
        .run(projectId, workspace.workspace_id, `Project ${n}`, owner.actor_id, now, now);
      return projectId;
    });
    const insertTask = db.prepare(
      'INSERT INTO tasks (task_id, workspace_id, title, status, project_id, goal_id, assignee_id, estimated_duration_min, created_by_actor_id, created_at, updated_at) ' +
        'VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
    );
    const statuses = ['pending', 'pending', 'in_progress', 'done', 'cancelled'];
    const taskIds: string[] = [];
    for (let n = 0; n < TASKS; n += 1) {
      const taskId = newId('tsk');
      const created = at(random(365) * 86_400_000);
      insertTask.run(taskId, workspace.workspace_id, `Task ${n} about ${random(1000)}`, statuses[random(statuses.length)], projectIds[random(50)], goalIds[random(50)],
        actors[random(actors.length)], 15 + random(240), owner.actor_id, created, at(random(90) * 86_400_000));
      taskIds.push(taskId);
    }
    const insertSession = db.prepare(
      'INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, task_id, goal_id, project_id, actual_duration_min, created_at, updated_at) ' +
        "VALUES (?, ?, ?, ?, 'closed', ?, ?, ?, ?, ?, ?, ?, ?)",
    );
    for (let n = 0; n < SESSIONS; n += 1) {
      const started = nowMs - (1 + random(730 * 24 * 60)) * 60_000;
      const minutes = 5 + random(120);
      const startedAt = new Date(started).toISOString();
      const closedAt = new Date(started + minutes * 60_000).toISOString();
      insertSession.run(newId('ses'), workspace.workspace_id, actors[random(actors.length)], `Work item ${random(5000)}`, startedAt, closedAt,
        random(3) === 0 ? null : taskIds[random(TASKS)], goalIds[random(50)], projectIds[random(50)], minutes, startedAt, closedAt);
    }
    const insertItem = db.prepare(
      'INSERT INTO plate_items (plate_item_id, workspace_id, actor_id, plate_date, title, status, position, entity_type, weight_min, original_weight_min, created_at, updated_at) ' +
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'note', 30, 30, ?, ?)",
    );
    // The members' plates reach 300 days back and 100 days ahead: 1,000 items each, two or three a day.
    for (let n = 0; n < PLATE_ITEMS; n += 1) {
      const day = addDays(today, (Math.floor(n / actors.length) % 400) - 300);
      const status = day < today && random(2) === 0 ? 'done' : 'active';
      insertItem.run(newId('pli'), workspace.workspace_id, actors[n % actors.length], day, `Plate note ${n}`, status, Math.floor(n / (actors.length * 400)), now, now);
    }
  })();
  db.pragma('wal_checkpoint(TRUNCATE)');
  db.close();
}




/** The server process's CPU time so far, in milliseconds (user and system). */
function cpuMs(pid: number): number {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]!.split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
}

/** The server's resident memory, sampled every 100 ms while the load runs. */
function watchMemory(pid: number) {
  let peakKiB = 0;
  const sample = () => {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    peakKiB = Math.max(peakKiB, Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0));
  };
  sample();
  const timer = setInterval(sample, 100);
  return { peakMiB: () => peakKiB / 1024, stop: () => clearInterval(timer) };
}

/**
 * One line per measurement. The server's CPU milliseconds per request are printed too: on a machine
 * shared with other work they say what the server itself costs, whatever the latency the load causes.
 */
async function measure(
  pid: number, name: string, run: Promise<LoadResult>, goalP99Ms?: number, sharedCpuPerRequest?: number,
): Promise<LoadResult> {
  const cpuBefore = cpuMs(pid);
  const result = await run;
  const cpuPerRequest = sharedCpuPerRequest ?? (cpuMs(pid) - cpuBefore) / Math.max(1, result.requests.total);
  const failed = result.errors + result.non2xx;
  const verdict = goalP99Ms === undefined ? '' : result.latency.p99 <= goalP99Ms ? `   goal ≤ ${goalP99Ms} ms: met` : `   goal ≤ ${goalP99Ms} ms: NOT MET`;
  console.log(
    `${name.padEnd(64)} ${result.requests.average.toFixed(0).padStart(6)} req/s   p99 ${String(result.latency.p99).padStart(4)} ms` +
      `   server CPU ${cpuPerRequest.toFixed(2)} ms/request` + verdict + (failed ? `   (${failed} failed of ${result.requests.total})` : ''),
  );
  return result;
}

async function main(): Promise<void> {
  // ZOBRIN_BENCH_KEEP=<dir> keeps the populated data there and reuses it on the next run (for profiling).
  const kept = process.env.ZOBRIN_BENCH_KEEP;
  const dir = kept ?? fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-bench-'));
  const databaseFile = path.join(dir, 'zobrin.sqlite');
  if (!kept || !fs.existsSync(databaseFile)) {
    fs.mkdirSync(dir, { recursive: true });
    const populatedAt = Date.now();
    populate(databaseFile);
    console.log(
      `populated one workspace: ${TASKS} tasks, ${SESSIONS} sessions, ${PLATE_ITEMS} plate items, ${TEAMMATES + 1} members ` +
        `in ${((Date.now() - populatedAt) / 1000).toFixed(1)} s`,
    );
  }

  const { origin, server } = await startBenchServer(dir);
  try {
    const memory = watchMemory(server.pid!);
    const authorization = `Bearer ${await signIn(origin, OWNER_EMAIL)}`;
    const headers = { authorization };
    const inProcess = process.env.ZOBRIN_BENCH_LOAD_IN_PROCESS === '1';
    console.log(`load: ${DURATION_SECONDS} s per measurement, loopback, each load in a process of its own${inProcess ? " (autocannon's in the bench's process)" : ''}; fixed rates evenly spaced`);

    const pid = server.pid!;
    const probe = serverProbe(server);
    const printProbe = async () => {
      const seen = await probe.take();
      if (seen) console.log(`  server probe: ${JSON.stringify(seen)}`);
    };
    await probe.take();
    await measure(pid, 'GET /v1/tasks?limit=20&status=pending,in_progress&sort=recent', loadInOwnProcess({
      url: `${origin}/v1/tasks?limit=20&status=pending,in_progress&sort=recent`, connections: 10, duration: DURATION_SECONDS, headers,
    }), GOALS.tasksP99Ms);
    await printProbe();

    await measure(pid, 'GET /v1/plate at 500 req/s', pacedLoad({
      url: `${origin}/v1/plate`, connections: 20, rate: 500, duration: DURATION_SECONDS, headers,
    }), GOALS.plateP99Ms);
    await printProbe();

    // The heaviest reads a client can ask for, without pause, beside the 1,000 req/s of /v1/me.
    const clientDelay = monitorEventLoopDelay({ resolution: 5 });
    clientDelay.enable();
    const heavy = loadInOwnProcess({
      url: origin,
      connections: 2,
      duration: DURATION_SECONDS,
      headers,
      requests: [
        { method: 'GET', path: '/v1/tasks?limit=500&status=all&sort=title' },
        { method: 'GET', path: '/v1/sessions?state=closed&limit=100' },
        { method: 'GET', path: '/v1/plate' },
      ],
    });
    const cpuBefore = cpuMs(pid);
    const me = pacedLoad({ url: `${origin}/v1/me`, connections: 20, rate: 1000, duration: DURATION_SECONDS, headers });
    const [heavyResult, meResult] = await Promise.all([heavy, me]);
    clientDelay.disable();
    const cpuPerRequest = (cpuMs(pid) - cpuBefore) / Math.max(1, heavyResult.requests.total + meResult.requests.total);
    // These two ran together, so their CPU is shared out over all their requests.
    await measure(pid, 'GET /v1/me at 1,000 req/s during heavy listings', Promise.resolve(meResult), GOALS.meP99Ms, cpuPerRequest);
    await measure(pid, '  the heavy listings meanwhile (tasks ×500, sessions ×100, plate)', Promise.resolve(heavyResult), undefined, cpuPerRequest);
    console.log(`  the bench's own event loop meanwhile: p99 delay ${(clientDelay.percentile(99) / 1e6).toFixed(1)} ms, max ${(clientDelay.max / 1e6).toFixed(1)} ms`);
    await printProbe();

    let next = 0;
    await measure(pid, 'POST /v1/auth/magic-link/request', autocannon({
      url: origin,
      connections: 10,
      duration: 5,
      requests: [{
        method: 'POST',
        path: '/v1/auth/magic-link/request',
        headers: { 'content-type': 'application/json' },
        setupRequest: (request) => ({ ...request, body: JSON.stringify({ email: `bench-signin-${next++ % 1000}@example.com` }) }),
      }],
    }));
    await printProbe();

    memory.stop();
    const peak = memory.peakMiB();
    console.log(`server resident memory, peak ${peak.toFixed(0)} MiB   goal ≤ ${GOALS.rssMiB} MiB: ${peak <= GOALS.rssMiB ? 'met' : 'NOT MET'}`);
  } finally {
    server.kill('SIGTERM');
    if (!kept) fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
