// Live editing under load: 200 editors over 20 documents type into the shared text through the real server (a
// child process); every other editor of the document times each keystroke's arrival. Prints the fan-out
// latency percentiles and the server's resident memory.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as Y from 'yjs';
import { LiveTestClient } from '../src/areas/documents/live-test-client.js';
import { signIn, startBenchServer } from './bench-support.js';

const DOCUMENTS = Number(process.env.BENCH_DOCUMENTS ?? 20);
const EDITORS_PER_DOCUMENT = Number(process.env.BENCH_EDITORS_PER_DOCUMENT ?? 10);
const KEYSTROKES_PER_SECOND = 2;
const DURATION_MS = Number(process.env.BENCH_DURATION_MS ?? 20_000);

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-bench-documents-'));
const { origin, server } = await startBenchServer(dataDir);
const wsOrigin = origin.replace(/^http/, 'ws');
const clients: LiveTestClient[] = [];

/** Every keystroke carries its own marker; receivers look up when it was sent. */
const sentAt = new Map<string, number>();
const latencies: number[] = [];

/** The strings an update inserts. */
function insertedText(update: Uint8Array): string[] {
  return Y.decodeUpdate(update)
    .structs.map((struct) => (struct as { content?: { str?: string } }).content?.str)
    .filter((text): text is string => typeof text === 'string');
}

try {
  const token = await signIn(origin, 'bench-documents@example.com');
  const post = async (url: string, body: unknown) =>
    ((await (await fetch(`${origin}/v1${url}`, { method: 'POST', headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' }, body: JSON.stringify(body) })).json()) as { data: any }).data;

  for (let index = 0; index < DOCUMENTS; index += 1) {
    const documentId = (await post('/documents', { title: `Bench ${index}` })).document_id as string;
    for (let editor = 0; editor < EDITORS_PER_DOCUMENT; editor += 1) {
      const { ticket } = await post(`/documents/${documentId}/sync-ticket`, {});
      const client = new LiveTestClient(`${wsOrigin}/v1/documents/${documentId}/sync?token=${encodeURIComponent(ticket)}`);
      clients.push(client);
      await client.until(() => client.synced, 30_000);
      client.doc.on('update', (update: Uint8Array, origin: unknown) => {
        if (origin !== client) return;
        const now = performance.now();
        for (const text of insertedText(update)) {
          const at = sentAt.get(text);
          if (at !== undefined) latencies.push(now - at);
        }
      });
    }
    // The first editor lays down the paragraph everyone types into.
    clients[clients.length - EDITORS_PER_DOCUMENT]!.type('');
  }
  await new Promise((resolve) => setTimeout(resolve, 1000));

  console.log(`${clients.length} editors over ${DOCUMENTS} documents, ${KEYSTROKES_PER_SECOND} keystrokes/s each, ${DURATION_MS / 1000} s`);
  const started = performance.now();
  let sequence = 0;
  // Editors type independently: each one's keystrokes start at its own point of the interval, spread evenly,
  // instead of all of them pressing a key in the same millisecond.
  const periodMs = 1000 / KEYSTROKES_PER_SECOND;
  const timers: NodeJS.Timeout[] = [];
  clients.forEach((client, index) => {
    const press = () => {
      const marker = `<${index}.${(sequence += 1)}>`;
      sentAt.set(marker, performance.now());
      client.type(marker);
    };
    timers.push(setTimeout(() => {
      press();
      timers.push(setInterval(press, periodMs));
    }, (index / clients.length) * periodMs));
  });
  await new Promise((resolve) => setTimeout(resolve, DURATION_MS));
  for (const timer of timers) clearTimeout(timer);
  await new Promise((resolve) => setTimeout(resolve, 2000));

  latencies.sort((a, b) => a - b);
  const at = (share: number) => latencies[Math.min(latencies.length - 1, Math.floor(share * latencies.length))]!.toFixed(1);
  const expected = sentAt.size * (EDITORS_PER_DOCUMENT - 1);
  console.log(`keystrokes sent ${sentAt.size}, deliveries ${latencies.length} of ${expected} in ${((performance.now() - started) / 1000).toFixed(1)} s`);
  console.log(`fan-out latency  p50 ${at(0.5)} ms   p95 ${at(0.95)} ms   p99 ${at(0.99)} ms   max ${at(1)} ms`);
  const status = fs.readFileSync(`/proc/${server.pid}/status`, 'utf8');
  console.log(`server peak RSS ${(Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] ?? 0) / 1024).toFixed(0)} MB`);
} finally {
  for (const client of clients) client.close();
  server.kill();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
