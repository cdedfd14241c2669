/**
 * Search and Ask latency on one workspace holding 100,000 sessions, 10,000 tasks, 1,000 documents (title and
 * a few hundred words of text each) and 1,000 goals and projects: p50 and p99 of GET /v1/search for prefix,
 * two-word, filtered, document, misspelt and question queries, and the time to the first streamed byte of a
 * built-in answer to POST /v1/ask/messages over a real socket.
 */
import os from 'node:os';
import type { AddressInfo } from 'node:net';
import { isoAt } from '../src/infra/clock.js';
import { startTestApp } from '../src/test-support/harness.js';

const SESSIONS = 100_000;
const TASKS = 10_000;
const DOCUMENTS = 1_000;
const OTHERS = 1_000;
const REQUESTS = 200;
const WORDS = ['budget', 'review', 'launch', 'design', 'api', 'roadmap', 'invoice', 'hiring', 'onboarding', 'research', 'migration', 'billing',
  'report', 'customer', 'support', 'security', 'audit', 'pricing', 'planning', 'metrics', 'dashboard', 'release', 'testing', 'backlog'];

const phrase = (n: number, length: number) => Array.from({ length }, (_, i) => WORDS[(n * (i + 3) + i * 7) % WORDS.length]).join(' ');
const percentile = (sorted: number[], p: number) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;

async function main(): Promise<void> {
  const t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  try {
    const owner = await t.signIn('bench-search-owner@example.com');
    const { db } = t.app.services;
    const now = isoAt(Date.now());
    const start = Date.now() - 365 * 86_400_000;
    db.transaction(() => {
      const session = db.prepare(
        `INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, user_tags_json, actual_duration_min, created_at, updated_at)
         VALUES (?, ?, ?, ?, 'closed', ?, ?, '[]', 30, ?, ?)`,
      );
      for (let n = 0; n < SESSIONS; n += 1) {
        const started = isoAt(start + n * 300_000);
        session.run(`ses_bench_${n}`, owner.workspace_id, owner.actor_id, `${phrase(n, 3)} ${n}`, started, isoAt(start + n * 300_000 + 1_800_000), started, started);
      }
      const task = db.prepare(
        `INSERT INTO tasks (task_id, workspace_id, human_number, title, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)`,
      );
      for (let n = 0; n < TASKS; n += 1) task.run(`tsk_bench_${n}`, owner.workspace_id, n + 1, `${phrase(n + 11, 4)} task ${n}`, owner.actor_id, now, now);
      const goal = db.prepare('INSERT INTO goals (goal_id, workspace_id, title, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)');
      const project = db.prepare('INSERT INTO projects (project_id, workspace_id, name, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)');
      for (let n = 0; n < OTHERS / 2; n += 1) {
        goal.run(`gol_bench_${n}`, owner.workspace_id, `${phrase(n + 5, 2)} goal ${n}`, owner.actor_id, now, now);
        project.run(`prj_bench_${n}`, owner.workspace_id, `${phrase(n + 7, 2)} project ${n}`, owner.actor_id, now, now);
      }
      const document = db.prepare(
        `INSERT INTO documents (document_id, workspace_id, title, content, text_content, word_count, created_by_actor_id, created_at, updated_at)
         VALUES (?, ?, ?, '{}', ?, ?, ?, ?, ?)`,
      );
      for (let n = 0; n < DOCUMENTS; n += 1) {
        const body = Array.from({ length: 40 }, (_, line) => `${phrase(n + line, 6)} notes ${n}-${line}`).join('. ');
        document.run(`doc_bench_${n}`, owner.workspace_id, `${phrase(n + 3, 2)} document ${n}`, body, body.split(' ').length, owner.actor_id, now, now);
      }
    })();
    db.exec('ANALYZE');

    console.log(`load average ${os.loadavg()[0]!.toFixed(1)} on ${os.cpus().length} cores`);
    console.log(`search on ${SESSIONS.toLocaleString('en')} sessions, ${TASKS.toLocaleString('en')} tasks, ${DOCUMENTS.toLocaleString('en')} documents, ${OTHERS.toLocaleString('en')} goals and projects, ${REQUESTS} requests each`);
    const cases = ['bud', 'budget review', 'roadmap&types=tasks,goals', 'notes&types=documents', 'invoic migratoin', 'how much time did I spend on billing?'];
    for (const q of cases) {
      const url = `/v1/search?q=${q.includes('&') ? `${encodeURIComponent(q.split('&')[0]!)}&${q.split('&')[1]}` : encodeURIComponent(q)}&limit=50`;
      const timings: number[] = [];
      for (let n = 0; n < REQUESTS; n += 1) {
        const began = performance.now();
        const answer = await t.call('GET', url, { token: owner.access_token });
        timings.push(performance.now() - began);
        if (answer.status !== 200) throw new Error(`${url} answered ${answer.status}`);
      }
      timings.sort((a, b) => a - b);
      console.log(`GET /search q=${q.padEnd(40)} p50 ${percentile(timings, 50).toFixed(1).padStart(6)} ms   p99 ${percentile(timings, 99).toFixed(1).padStart(6)} ms`);
    }

    await t.app.listen({ port: 0, host: '127.0.0.1' });
    const origin = `http://127.0.0.1:${(t.app.server.address() as AddressInfo).port}`;
    const firstBytes: number[] = [];
    for (let n = 0; n < 50; n += 1) {
      const began = performance.now();
      const response = await fetch(`${origin}/v1/ask/messages`, {
        method: 'POST',
        headers: { authorization: `Bearer ${owner.access_token}`, 'content-type': 'application/json', accept: 'text/event-stream' },
        body: JSON.stringify({ text: 'How much time did I spend on budget this week?', conversation_id: null, refs: [] }),
      });
      const reader = response.body!.getReader();
      await reader.read();
      firstBytes.push(performance.now() - began);
      while (!(await reader.read()).done);
    }
    firstBytes.sort((a, b) => a - b);
    console.log(`POST /ask/messages first streamed byte             p50 ${percentile(firstBytes, 50).toFixed(1).padStart(6)} ms   p99 ${percentile(firstBytes, 99).toFixed(1).padStart(6)} ms`);
  } finally {
    await t.close();
  }
}

await main();
