// A second local server that one journey owns: on a free port other than the suite's, with its own data, so the
// journey may stop and start it (the suite's shared server must stay up for the other tests).
import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect } from '@playwright/test';

const serverDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'server');

/** A port nothing listens on at this moment. */
async function freePort(): Promise<number> {
  const probe = net.createServer();
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address() as net.AddressInfo;
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  return port;
}

async function answersHealth(origin: string): Promise<boolean> {
  try {
    return (await fetch(`${origin}/health`)).ok;
  } catch {
    return false;
  }
}

export class PrivateServer {
  private process: ChildProcess | null = null;
  private readonly dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-e2e-private-'));

  private constructor(
    readonly port: number,
    private readonly pageOrigin: string | undefined,
  ) {}

  /**
   * Starts a server with the built client on a free port; `stop` and `start` keep its port and data.
   * `pageOrigin` is another origin whose pages may call it (a client served elsewhere, as the shell's is).
   */
  static async start(options: { pageOrigin?: string } = {}): Promise<PrivateServer> {
    const server = new PrivateServer(await freePort(), options.pageOrigin);
    await server.start();
    return server;
  }

  /** The origin a browser on this machine reaches the server at. */
  get origin(): string {
    return `http://localhost:${this.port}`;
  }

  async start(): Promise<void> {
    // Node runs the TypeScript sources through tsx's loader in this one process, so stopping it stops the server.
    const child = spawn(process.execPath, ['--import', 'tsx', 'src/server.ts'], {
      cwd: serverDir,
      stdio: ['ignore', 'ignore', 'inherit'],
      env: {
        ...process.env,
        ZOBRIN_SERVER_PORT: String(this.port),
        ZOBRIN_SERVER_HOST: '127.0.0.1',
        ZOBRIN_SERVER_DATA_DIR: this.dataDir,
        ZOBRIN_SERVER_DEV_OUTBOX: 'true',
        ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '1000',
        ZOBRIN_SERVER_LOG_LEVEL: 'warn',
        ...(this.pageOrigin ? { ZOBRIN_SERVER_EXTRA_ORIGINS: this.pageOrigin } : {}),
      },
    });
    this.process = child;
    await expect.poll(() => answersHealth(this.origin), { message: `server on port ${this.port} did not start`, timeout: 60_000 }).toBe(true);
  }

  /** Stops the server and waits until its port answers no more. */
  async stop(): Promise<void> {
    const child = this.process;
    if (!child || child.exitCode !== null) return;
    const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
    child.kill('SIGTERM');
    await exited;
    this.process = null;
  }

  /** Stops the server for good and removes its data. */
  async dispose(): Promise<void> {
    await this.stop();
    fs.rmSync(this.dataDir, { recursive: true, force: true });
  }
}
