/**
 * GET /v1/tasks on a workspace of 10,000 tasks and 100,000 closed sessions on them: every task with its minutes
 * logged (the task editor's choices, the project views), the first 500, and what the task list reads as it
 * scrolls (its counts and pages of 100 in other orders). One connection, as one person opening the page; p99
 * latency is the figure.
 */
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import autocannon from 'autocannon';
import { UsersRepository } from '../src/areas/accounts/users-repository.js';
import { WorkspaceService } from '../src/areas/workspaces/workspace-service.js';
import { AuditRepository } from '../src/areas/audit/audit-repository.js';
import { WorkspacesRepository } from '../src/areas/workspaces/workspaces-repository.js';
import { openDatabase } from '../src/infra/database.js';
import { report, signIn, startBenchServer } from './bench-support.js';

const TASKS = 10_000;
const SESSIONS = 100_000;
const DURATION_SECONDS = 10;
const EMAIL = 'bench-tasks@example.com';
const GOAL_P99_MS = 30;

function populate(databaseFile: string): void {
  const db = openDatabase(databaseFile);
  const user = new UsersRepository(db).create(EMAIL, 'Bench Tasks', new Date().toISOString());
  const { workspace, member } = new WorkspaceService(new WorkspacesRepository(db), new AuditRepository(db), db).createOwnWorkspace(user, new Date().toISOString());
  const insertTask = db.prepare(
    'INSERT INTO tasks (task_id, workspace_id, human_number, title, status, assignee_id, estimated_duration_min, created_by_actor_id, created_at, updated_at) ' +
      'VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
  );
  const insertSession = db.prepare(
    'INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, task_id, actual_duration_min, created_at, updated_at) ' +
      "VALUES (?, ?, ?, ?, 'closed', ?, ?, ?, ?, ?, ?)",
  );
  const statuses = ['pending', 'in_progress', 'done', 'cancelled'];
  const start = Date.parse('2025-01-01T09:00:00Z');
  db.transaction(() => {
    for (let n = 1; n <= TASKS; n += 1) {
      const at = new Date(start + n * 60_000).toISOString();
      insertTask.run(`tsk_bench_${n}`, workspace.workspace_id, n, `Bench task ${n}`, statuses[n % 4], member.actor_id, 30, member.actor_id, at, at);
    }
    for (let n = 1; n <= SESSIONS; n += 1) {
      const at = new Date(start + n * 30_000).toISOString();
      insertSession.run(`ses_bench_${n}`, workspace.workspace_id, member.actor_id, 'Bench', at, at, `tsk_bench_${(n % TASKS) + 1}`, 25, at, at);
    }
  })();
  db.close();
}

async function main(): Promise<void> {
  // ZOBRIN_BENCH_KEEP=<dir> keeps the populated data there and reuses it on the next run (for profiling).
  const kept = process.env.ZOBRIN_BENCH_KEEP;
  const dir = kept ?? fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-bench-tasks-'));
  if (!kept || !fs.existsSync(path.join(dir, 'zobrin.sqlite'))) {
    fs.mkdirSync(dir, { recursive: true });
    const populatedAt = Date.now();
    populate(path.join(dir, 'zobrin.sqlite'));
    console.log(`populated ${TASKS} tasks and ${SESSIONS} sessions in ${((Date.now() - populatedAt) / 1000).toFixed(1)} s`);
  }
  const { origin, server } = await startBenchServer(dir);
  try {
    const accessToken = await signIn(origin, EMAIL);
    const headers = { authorization: `Bearer ${accessToken}` };
    const sample = (await (await fetch(`${origin}/v1/tasks`, { headers })).json()) as { data: unknown[] };
    console.log(`GET /v1/tasks answers ${sample.data.length} tasks; 1 connection for ${DURATION_SECONDS} s, loopback; goal for pages p99 ≤ ${GOAL_P99_MS} ms`);
    const reads: [string, string][] = [
      ['GET /v1/tasks (every task)', '/v1/tasks'],
      ['GET /v1/tasks?limit=500', '/v1/tasks?limit=500'],
      ['task list: counts, by project', '/v1/tasks/counts?status=active&group_by=project'],
      ['task list: page 50 by creation', '/v1/tasks?status=active&limit=100&offset=5000'],
      ['task list: page 1 by title', '/v1/tasks?status=active&sort=title&limit=100'],
      ['task list: page 1 by project', '/v1/tasks?status=all&sort=project&dir=desc&limit=100'],
    ];
    for (const [name, url] of reads) report(name, await autocannon({ url: `${origin}${url}`, connections: 1, duration: DURATION_SECONDS, headers }));
  } finally {
    server.kill('SIGTERM');
    if (!kept) fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
