import { Worker } from 'node:worker_threads';
import type { FastifyBaseLogger, FastifyReply } from 'fastify';
import type { Db } from './infra/database.js';
import type { ReplyCache } from './http/reply-cache.js';
import { ApiError } from './infra/errors.js';
import { buildReadOps, type ReadOpArgs, type ReadOpName } from './read-ops.js';

/**
 * Runs the large reads of read-ops.ts and answers each reply's body as the UTF-8 bytes of its JSON: a worker encodes
 * them and hands them over without a copy, so the request thread neither holds the text nor encodes it to send it.
 */
export interface ReadRunner {
  run<Name extends ReadOpName>(op: Name, args: ReadOpArgs<Name>): Promise<Buffer>;
  /** Hands a body back once it has been sent, for a later read to write into. */
  recycle(body: Buffer): void;
  close(): Promise<void>;
}

/** Where a read's reply is kept for the same request to come, and under what (see ReplyCache). */
export interface KeptReply {
  cache: ReplyCache;
  key: string;
  version: string;
}

/**
 * A read as a route's JSON reply: its body goes out as it came, and once the last byte has been handed to the
 * socket its memory goes back to the reads, so replies do not leave dead buffers behind for the collector. With
 * `kept`, a body kept while the database is unchanged (or being read for the same request) answers without a read
 * of its own, and a fresh one is kept.
 */
export async function answerRead<Name extends ReadOpName>(
  reads: ReadRunner, reply: FastifyReply, op: Name, args: ReadOpArgs<Name>, kept?: KeptReply,
): Promise<Buffer> {
  reply.type('application/json; charset=utf-8');
  if (!kept) return sendRead(reads, reply, await reads.run(op, args));
  const { cache, key, version } = kept;
  const keptBody = cache.get(key, version);
  if (keptBody) return keptBody;
  const underway = cache.underwayRead(key, version);
  const readMeanwhile = underway && (await underway);
  if (readMeanwhile) return readMeanwhile;
  const read = cache.begin(key, version);
  try {
    const body = await reads.run(op, args);
    cache.set(key, version, body, read.since);
    return sendRead(reads, reply, body);
  } finally {
    read.end();
  }
}

/** A read's body as the reply's, handed back to the reads once sent. */
function sendRead(reads: ReadRunner, reply: FastifyReply, body: Buffer): Buffer {
  reply.raw.once('finish', () => reads.recycle(body));
  return body;
}

/** How a read that failed crosses back from a worker: a refusal keeps its status, code and message. */
type ReadFailure = { statusCode: number; code: string; message: string } | { message: string };

export function serializeReadFailure(error: unknown): ReadFailure {
  if (error instanceof ApiError) return { statusCode: error.statusCode, code: error.code, message: error.message };
  return { message: error instanceof Error ? error.message : String(error) };
}

function reviveReadFailure(failure: ReadFailure): Error {
  return 'code' in failure ? new ApiError(failure.statusCode, failure.code, failure.message) : new Error(`A read worker failed: ${failure.message}`);
}

/** The reads on the server's own connection, in the request's turn: for tests and single-core machines. */
export function inlineReads(db: Db): ReadRunner {
  const ops = buildReadOps(db);
  return {
    run: async (op, args) => Buffer.from((ops[op] as (args: unknown) => string)(args)),
    recycle: () => {},
    close: async () => {},
  };
}

interface Pending {
  resolve: (body: Buffer) => void;
  reject: (error: Error) => void;
}

interface ReadWorker {
  worker: Worker;
  pending: Map<number, Pending>;
}

const workerUrl = new URL('./read-worker-entry.mjs', import.meta.url);

/**
 * A read's objects die with its reply, so a worker's young generation need not grow to the default's size: a small
 * one keeps each worker's heap, and the server's resident memory, lower at the cost of more, shorter collections.
 */
const WORKER_YOUNG_GENERATION_MB = 8;

/**
 * A pool of read workers, each with its own read-only connection. A read goes to the worker with the fewest
 * reads in hand; a worker that dies fails its reads with a 500 and is replaced.
 */
export class ReadWorkers implements ReadRunner {
  private readonly workers: ReadWorker[] = [];
  /** Which worker wrote each body still in use, so the body goes back to it. */
  private readonly writers = new WeakMap<ArrayBuffer, ReadWorker>();
  private nextId = 1;
  private closing = false;

  constructor(
    private readonly databaseFile: string,
    size: number,
    private readonly log: Pick<FastifyBaseLogger, 'error'>,
  ) {
    for (let n = 0; n < size; n += 1) this.workers.push(this.spawn());
  }

  run<Name extends ReadOpName>(op: Name, args: ReadOpArgs<Name>): Promise<Buffer> {
    if (this.closing) return Promise.reject(new Error('The server is stopping'));
    const target = this.workers.reduce((least, candidate) => (candidate.pending.size < least.pending.size ? candidate : least));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      target.pending.set(id, { resolve, reject });
      target.worker.postMessage({ id, op, args });
    });
  }

  recycle(body: Buffer): void {
    const memory = body.buffer as ArrayBuffer;
    const writer = this.writers.get(memory);
    this.writers.delete(memory);
    if (!writer || this.closing || !this.workers.includes(writer)) return;
    writer.worker.postMessage({ spare: memory }, [memory]);
  }

  async close(): Promise<void> {
    this.closing = true;
    await Promise.all(this.workers.map(({ worker }) => worker.terminate()));
  }

  private spawn(): ReadWorker {
    const worker = new Worker(workerUrl, { workerData: { databaseFile: this.databaseFile }, resourceLimits: { maxYoungGenerationSizeMb: WORKER_YOUNG_GENERATION_MB } });
    const entry: ReadWorker = { worker, pending: new Map() };
    worker.on('message', (message: { id: number; body?: Uint8Array; failure?: ReadFailure }) => {
      const pending = entry.pending.get(message.id);
      if (!pending) return;
      entry.pending.delete(message.id);
      if (message.failure) pending.reject(reviveReadFailure(message.failure));
      else {
        const { buffer, byteOffset, byteLength } = message.body!;
        this.writers.set(buffer as ArrayBuffer, entry);
        pending.resolve(Buffer.from(buffer, byteOffset, byteLength));
      }
    });
    worker.on('error', (error) => this.log.error({ err: error }, 'a read worker failed'));
    worker.on('exit', () => {
      for (const pending of entry.pending.values()) pending.reject(new Error('A read worker stopped before answering'));
      entry.pending.clear();
      if (this.closing) return;
      const index = this.workers.indexOf(entry);
      if (index >= 0) this.workers[index] = this.spawn();
    });
    // Workers never keep the process alive on their own.
    worker.unref();
    return entry;
  }
}
