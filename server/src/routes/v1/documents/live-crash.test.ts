import { type ChildProcess, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';
import { LiveTestClient } from '../../../areas/documents/live-test-client.js';

const serverRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../..');
const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-live-crash-'));
let server: ChildProcess | null = null;
const clients: LiveTestClient[] = [];

afterAll(() => {
  for (const client of clients) client.close();
  server?.kill('SIGKILL');
  fs.rmSync(dataDir, { recursive: true, force: true });
});

async function freePort(): Promise<number> {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

/** Starts the real server process on the shared data directory and waits until it answers. */
async function startServer(port: number): Promise<void> {
  server = spawn(process.execPath, ['--import', 'tsx', 'src/server.ts'], {
    cwd: serverRoot,
    env: { ...process.env, ZOBRIN_SERVER_PORT: String(port), ZOBRIN_SERVER_DATA_DIR: dataDir, ZOBRIN_SERVER_DEV_OUTBOX: 'true', ZOBRIN_SERVER_LOG_LEVEL: 'silent' },
    stdio: 'ignore',
  });
  for (let attempt = 0; attempt < 300; attempt += 1) {
    try {
      if ((await fetch(`http://127.0.0.1:${port}/health`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('the server did not start');
}

async function killHard(): Promise<void> {
  const exited = new Promise((resolve) => server!.once('exit', resolve));
  server!.kill('SIGKILL');
  await exited;
  server = null;
}

describe('a server killed between edits', () => {
  it('loses no update that it had passed on to another editor', async () => {
    const port = await freePort();
    const base = `http://127.0.0.1:${port}/v1`;
    const post = async (url: string, body: unknown, token?: string) => {
      const response = await fetch(`${base}${url}`, {
        method: 'POST',
        headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
        body: JSON.stringify(body),
      });
      return (await response.json()) as any;
    };
    await startServer(port);
    const email = 'crash@example.com';
    await post('/auth/magic-link/request', { email });
    const mail = (await (await fetch(`http://127.0.0.1:${port}/dev/outbox?email=${email}`)).json()) as any;
    const code = /code is (\d{6})/.exec(mail.data[0].text)![1];
    const tokens = await post('/auth/verify-code', { email, code });
    const documentId = (await post('/documents', { title: 'Crash' }, tokens.access_token)).data.document_id;
    const open = async () => {
      const { ticket } = (await post(`/documents/${documentId}/sync-ticket`, {}, tokens.access_token)).data;
      const client = new LiveTestClient(`ws://127.0.0.1:${port}/v1/documents/${documentId}/sync?token=${encodeURIComponent(ticket)}`);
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

    await startServer(port);
    const after = await open();
    expect(after.text()).toBe(expected);
  }, 30_000);
});
