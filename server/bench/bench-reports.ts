/**
 * Time-report latency on a 10-person workspace holding 100,000 sessions over a year: p50 and p99 of
 * GET /v1/reports/summary for one quarter, for one member ("me") and for the whole workspace, grouped by
 * goal and by day, and of GET /v1/reports/capacity for a department (a team of five with a sub-team) and for the
 * whole workspace. Runs the real app in-process (Fastify's inject: routing, authentication, SQL, JSON).
 */
import os from 'node:os';
import { isoAt } from '../src/infra/clock.js';
import { startTestApp } from '../src/test-support/harness.js';

const MEMBERS = 10;
const SESSIONS = 100_000;
const REQUESTS = 200;
const YEAR_START = Date.parse('2025-04-01T00:00:00.000Z');
const YEAR_MS = 365 * 86_400_000;

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
}

async function main(): Promise<void> {
  const t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  try {
    const owner = await t.signIn('bench-reports-owner@example.com');
    await t.call('PATCH', '/v1/me', { token: owner.access_token, body: { timezone: 'Europe/Berlin' } });
    const { db, users, workspaces } = t.app.services;
    const now = isoAt(Date.now());
    const actors = [owner.actor_id];
    for (let n = 1; n < MEMBERS; n += 1) {
      const user = users.create(`bench-reports-${n}@example.com`, `Member ${n}`, now);
      actors.push(workspaces.addMember(owner.workspace_id, user.user_id, 'member', now).actor_id);
    }
    const goals = Array.from({ length: 20 }, (_, n) => db.prepare('INSERT INTO goals (goal_id, workspace_id, title, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)')
      .run(`goal_bench_${n}`, owner.workspace_id, `Goal ${n}`, owner.actor_id, now, now) && `goal_bench_${n}`);
    const insert = db.prepare(
      `INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, goal_id, user_tags_json, actual_duration_min, created_at, updated_at)
       VALUES (?, ?, ?, 'Bench work', 'closed', ?, ?, ?, ?, ?, ?, ?)`,
    );
    db.transaction(() => {
      for (let n = 0; n < SESSIONS; n += 1) {
        const start = YEAR_START + Math.floor((n / SESSIONS) * YEAR_MS);
        const minutes = 15 + (n % 90);
        const started = isoAt(start);
        insert.run(`ses_bench_${n}`, owner.workspace_id, actors[n % MEMBERS], started, isoAt(start + minutes * 60_000),
          n % 3 === 0 ? null : goals[n % goals.length], n % 4 === 0 ? '["ops","review"]' : '[]', minutes, started, started);
      }
    })();
    const { teams } = t.app.services;
    const department = teams.create(owner.workspace_id, 'Engineering', null, null, now);
    const squad = teams.create(owner.workspace_id, 'Platform', null, department.team_id, now);
    actors.slice(0, 5).forEach((actorId) => teams.addMember(department.team_id, actorId));
    actors.slice(3, 7).forEach((actorId) => teams.addMember(squad.team_id, actorId));
    db.exec('ANALYZE');

    const quarter = 'from=2025-10-01&to=2025-12-31';
    const cases = [
      `summary?${quarter}&group_by=goal`,
      `summary?${quarter}&group_by=day`,
      `summary?${quarter}&group_by=tag`,
      `summary?${quarter}&group_by=goal&scope=workspace`,
      `summary?${quarter}&group_by=member&scope=workspace`,
      `capacity?${quarter}&scope=team&team_id=${department.team_id}`,
      `capacity?${quarter}&scope=workspace`,
    ];
    console.log(`load average ${os.loadavg()[0]!.toFixed(1)} on ${os.cpus().length} cores`);
    console.log(`reports on ${SESSIONS.toLocaleString('en')} sessions, ${MEMBERS} members, one quarter, ${REQUESTS} requests each`);
    for (const path of cases) {
      const timings: number[] = [];
      const cpu: number[] = [];
      for (let n = 0; n < REQUESTS + 10; n += 1) {
        const began = process.hrtime.bigint();
        const cpuBefore = process.cpuUsage();
        const answer = await t.call('GET', `/v1/reports/${path}`, { token: owner.access_token });
        const cpuUsed = process.cpuUsage(cpuBefore);
        const took = Number(process.hrtime.bigint() - began) / 1e6;
        if (answer.status !== 200) throw new Error(`${path}: ${answer.status} ${JSON.stringify(answer.json)}`);
        if (n >= 10) {
          timings.push(took);
          cpu.push((cpuUsed.user + cpuUsed.system) / 1000);
        }
      }
      timings.sort((a, b) => a - b);
      cpu.sort((a, b) => a - b);
      // CPU time is shown beside wall time: on a shared, loaded machine the wall clock mostly measures waiting.
      console.log(`  ${path.padEnd(66)} wall p50 ${percentile(timings, 50).toFixed(1)} p99 ${percentile(timings, 99).toFixed(1)} ms · cpu p50 ${percentile(cpu, 50).toFixed(1)} p99 ${percentile(cpu, 99).toFixed(1)} ms`);
    }
  } finally {
    await t.close();
  }
}

await main();
