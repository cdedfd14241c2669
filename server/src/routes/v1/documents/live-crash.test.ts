import type { ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { signIn, startBenchServer } from '../../../../bench/bench-support.js';
import { EditLogRepository } from '../../../areas/documents/edit-log-repository.js';
import { LiveTestClient } from '../../../areas/documents/live-test-client.js';
import { openDatabase } from '../../../infra/database.js';

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-live-crash-'));
let server: ChildProcess | null = null;
const clients: LiveTestClient[] = [];

afterAll(() => {
  for (const client of clients) client.close();
  server?.kill('SIGKILL');
  fs.rmSync(dataDir, { recursive: true, force: true });
});

/** Starts the real server process on the shared data directory; answers its origin. */
async function startServer(): Promise<string> {
  const started = await startBenchServer(dataDir);
  server = started.server;
  return started.origin;
}

async function killHard(): Promise<void> {
  const exited = new Promise((resolve) => server!.once('exit', resolve));
  server!.kill('SIGKILL');
  await exited;
  server = null;
}

describe('a server killed between edits', () => {
  it('loses no update that it had passed on to another editor', async () => {
    const origin = await startServer();
    const accessToken = await signIn(origin, 'crash@example.com');
    const post = async (url: string, body: unknown) => {
      const response = await fetch(`${origin}/v1${url}`, {
        method: 'POST',
        headers: { 'content-type': 'application/json', authorization: `Bearer ${accessToken}` },
        body: JSON.stringify(body),
      });
      return ((await response.json()) as { data: any }).data;
    };
    const documentId = (await post('/documents', { title: 'Crash' })).document_id;
    const open = async () => {
      const { ticket } = await post(`/documents/${documentId}/sync-ticket`, {});
      const client = new LiveTestClient(`${origin.replace(/^http/, 'ws')}/v1/documents/${documentId}/sync?token=${encodeURIComponent(ticket)}`);
      clients.push(client);
      await client.until(() => client.synced);
      return client;
    };

    const writer = await open();
    const reader = await open();
    let expected = '';
    for (let index = 0; index < 40; index += 1) {
      writer.type(`w${index} `);
      expected += `w${index} `;
    }
    // The server persists each update before passing it on: once the reader has them all, they are on disk.
    await reader.until(() => reader.text() === expected);
    await killHard();

    // What a restarted server loads: the stored snapshot and every update appended after it.
    const db = openDatabase(path.join(dataDir, 'zobrin.sqlite'));
    try {
      const stored = new EditLogRepository(db).load(documentId);
      const restored = new Y.Doc();
      for (const update of stored.snapshot ? [stored.snapshot, ...stored.updates] : stored.updates) Y.applyUpdate(restored, update);
      const paragraph = restored.getXmlFragment('default').get(0) as Y.XmlElement;
      expect((paragraph.get(0) as Y.XmlText).toString()).toBe(expected);
    } finally {
      db.close();
    }
  }, 180_000);
});
