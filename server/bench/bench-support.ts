// What the server benchmarks share: a free port, the real server in a child process, and a signed-in token.
import { type ChildProcess, execFile, execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import autocannon from 'autocannon';

const serverDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

export async function waitForHealth(origin: string, server: ChildProcess): Promise<void> {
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

/**
 * Starts the real server as it ships (the bundle `npm start` builds) on a data directory with the development outbox
 * on; resolves once it answers.
 */
export async function startBenchServer(dataDir: string): Promise<{ origin: string; server: ChildProcess }> {
  execFileSync(process.execPath, ['build.mjs'], { cwd: serverDir, stdio: 'inherit' });
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  // ZOBRIN_BENCH_PROFILE=<dir> has the server write a CPU profile there when it stops.
  const profile = process.env.ZOBRIN_BENCH_PROFILE ? ['--cpu-prof', `--cpu-prof-dir=${process.env.ZOBRIN_BENCH_PROFILE}`] : [];
  // ZOBRIN_BENCH_PROBE=<file> loads server-probe.mjs into the server (see serverProbe below).
  const probe = process.env.ZOBRIN_BENCH_PROBE ? ['--import', path.join(serverDir, 'bench', 'server-probe.mjs')] : [];
  const server = spawn(process.execPath, [...profile, ...probe, 'dist/server/server.mjs'], {
    cwd: serverDir,
    stdio: ['ignore', 'ignore', 'inherit'],
    env: {
      ...process.env,
      ZOBRIN_SERVER_HOST: '127.0.0.1',
      ZOBRIN_SERVER_PORT: String(port),
      ZOBRIN_SERVER_DATA_DIR: dataDir,
      ZOBRIN_SERVER_LOG_LEVEL: 'warn',
      ZOBRIN_SERVER_DEV_OUTBOX: 'true',
      ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '10000000',
      ...(process.env.ZOBRIN_BENCH_PROBE ? { ZOBRIN_BENCH_PROBE_FILE: path.resolve(process.env.ZOBRIN_BENCH_PROBE) } : {}),
    },
  });
  await waitForHealth(origin, server);
  return { origin, server };
}

export async function signIn(origin: string, email: string): Promise<string> {
  const post = (url: string, body: unknown) =>
    fetch(`${origin}${url}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  await post('/v1/auth/magic-link/request', { email });
  const outbox = (await (await fetch(`${origin}/dev/outbox?email=${encodeURIComponent(email)}`)).json()) as { data: { code: string }[] };
  const answer = (await (await post('/v1/auth/verify-code', { email, code: outbox.data[0]!.code })).json()) as { access_token: string };
  return answer.access_token;
}

export function report(name: string, result: autocannon.Result): void {
  const failed = result.errors + result.non2xx;
  console.log(
    `${name.padEnd(36)} ${result.requests.average.toFixed(0).padStart(7)} req/s   p99 ${String(result.latency.p99).padStart(4)} ms` +
      (failed ? `   (${failed} failed of ${result.requests.total})` : ''),
  );
}

/** What a load's run says: its requests, their latencies in milliseconds, and the failures. */
export type LoadResult = Pick<autocannon.Result, 'errors' | 'non2xx'> & {
  requests: Pick<autocannon.Result['requests'], 'total' | 'average'>;
  latency: Pick<autocannon.Result['latency'], 'p99'>;
};

/** Runs a node script of ./bench with the options as JSON, and reads its JSON result from stdout. */
function runLoadScript<T>(script: string, options: unknown): Promise<T> {
  return new Promise((resolve, reject) => {
    execFile(process.execPath, [path.join(serverDir, 'bench', script), JSON.stringify(options)], { maxBuffer: 64 * 1024 * 1024 }, (error, stdout) => {
      if (error) reject(error);
      else resolve(JSON.parse(stdout) as T);
    });
  });
}

/**
 * Runs one autocannon load in a node process of its own (load-process.mjs), so that loads running together do not
 * share the client's event loop: a big reply being parsed for one load would otherwise be counted as latency of the
 * other. ZOBRIN_BENCH_LOAD_IN_PROCESS=1 runs it in the bench's own process instead, to compare the two.
 */
export function loadInOwnProcess(options: autocannon.Options): Promise<autocannon.Result> {
  if (process.env.ZOBRIN_BENCH_LOAD_IN_PROCESS === '1') return autocannon(options);
  return runLoadScript('load-process.mjs', options);
}

/**
 * Requests at a fixed rate, evenly spaced, in a process of their own (paced-load.mjs); each latency runs from the
 * moment its request was due.
 */
export function pacedLoad(options: { url: string; headers: Record<string, string>; rate: number; connections: number; duration: number }): Promise<LoadResult> {
  return runLoadScript('paced-load.mjs', options);
}

/**
 * With ZOBRIN_BENCH_PROBE=<file>, what the server measured of itself between two calls of `take` (request times
 * per route, event-loop delay, GC pauses, memory peaks), as server-probe.mjs wrote it; null without a probe.
 */
export function serverProbe(server: ChildProcess) {
  const file = process.env.ZOBRIN_BENCH_PROBE;
  if (!file) return { take: async () => null };
  return {
    async take(): Promise<unknown> {
      const linesBefore = fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n').length : 0;
      server.kill('SIGUSR2');
      const deadline = Date.now() + 5_000;
      while (Date.now() < deadline) {
        const lines = fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n') : [];
        if (lines.length > linesBefore) return JSON.parse(lines[lines.length - 2]!);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      throw new Error('the server probe did not answer');
    },
  };
}
