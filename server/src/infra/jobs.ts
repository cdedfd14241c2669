import type { FastifyBaseLogger } from 'fastify';
import { type Clock, isoAt } from './clock.js';
import type { Db } from './database.js';
import { newId } from './secrets.js';

export type JobHandler = (payload: unknown) => void | Promise<void>;

export interface ScheduleOptions {
  /** When the job is due, in epoch milliseconds; now when neither this nor `delayMs` is given. */
  at?: number;
  delayMs?: number;
  /** A job with this key replaces a waiting job with the same key (a reminder moved to a new time). */
  key?: string;
}

interface JobRow {
  job_id: string;
  kind: string;
  payload_json: string;
  attempts: number;
}

/** Attempts before a failing job is given up; the wait before attempt n + 1 is 2^n seconds. */
export const MAX_JOB_ATTEMPTS = 5;
const BATCH = 100;
/** Node timers cannot wait longer than about 24.8 days; a later job is looked at again then. */
const LONGEST_TIMER_MS = 2_147_483_647;

/**
 * Due work as rows in SQLite. Areas name a handler per kind of job at start and schedule jobs with a
 * JSON payload; the runner runs every due job when the server starts and then when each falls due. A
 * job that throws is tried again later and given up after MAX_JOB_ATTEMPTS; a finished job is deleted.
 */
export class JobRunner {
  private readonly handlers = new Map<string, JobHandler>();
  private readonly stmt;
  private timer: NodeJS.Timeout | null = null;
  private running: Promise<void> | null = null;
  private started = false;

  constructor(
    db: Db,
    private readonly clock: Clock,
    private readonly log: FastifyBaseLogger,
  ) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO jobs (job_id, kind, job_key, payload_json, run_at_ms, created_at) VALUES (?, ?, ?, ?, ?, ?) ' +
          'ON CONFLICT (job_key) DO UPDATE SET kind = excluded.kind, payload_json = excluded.payload_json, run_at_ms = excluded.run_at_ms, ' +
          'attempts = 0, last_error = NULL, failed_at = NULL',
      ),
      cancel: db.prepare('DELETE FROM jobs WHERE job_key = ?'),
      due: db.prepare(`SELECT job_id, kind, payload_json, attempts FROM jobs WHERE failed_at IS NULL AND run_at_ms <= ? ORDER BY run_at_ms LIMIT ${BATCH}`),
      next: db.prepare('SELECT MIN(run_at_ms) FROM jobs WHERE failed_at IS NULL').pluck(),
      done: db.prepare('DELETE FROM jobs WHERE job_id = ?'),
      retry: db.prepare('UPDATE jobs SET attempts = ?, last_error = ?, run_at_ms = ? WHERE job_id = ?'),
      giveUp: db.prepare('UPDATE jobs SET attempts = ?, last_error = ?, failed_at = ? WHERE job_id = ?'),
    };
  }

  /** Names the handler of a kind of job. Register every kind before the app starts. */
  handle(kind: string, handler: JobHandler): void {
    if (this.handlers.has(kind)) throw new Error(`a handler for the job kind "${kind}" is already registered`);
    this.handlers.set(kind, handler);
  }

  /** Stores a job; it runs once due, also after a restart. Answers the job's id. */
  schedule(kind: string, payload: unknown, options: ScheduleOptions = {}): string {
    const jobId = newId('job');
    const now = this.clock.now();
    const runAt = options.at ?? now + (options.delayMs ?? 0);
    this.stmt.insert.run(jobId, kind, options.key ?? null, JSON.stringify(payload), runAt, isoAt(now));
    this.arm();
    return jobId;
  }

  /** Removes the waiting job with the key; true when there was one. */
  cancel(key: string): boolean {
    return this.stmt.cancel.run(key).changes === 1;
  }

  /** Runs what is due now (jobs left over from before a restart included) and keeps running jobs as they fall due. */
  start(): void {
    this.started = true;
    void this.runDue();
  }

  stop(): void {
    this.started = false;
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }

  /** Runs every job due now; resolves when they have finished. */
  runDue(): Promise<void> {
    if (!this.running) {
      this.running = this.runBatches().finally(() => {
        this.running = null;
        this.arm();
      });
    }
    return this.running;
  }

  /** Resolves when no job is running (tests wait on this). */
  async idle(): Promise<void> {
    while (this.running) await this.running;
  }

  private async runBatches(): Promise<void> {
    for (;;) {
      const due = this.stmt.due.all(this.clock.now()) as JobRow[];
      if (due.length === 0) return;
      for (const job of due) await this.runOne(job);
    }
  }

  private async runOne(job: JobRow): Promise<void> {
    try {
      const handler = this.handlers.get(job.kind);
      if (!handler) throw new Error(`no handler is registered for the job kind "${job.kind}"`);
      await handler(JSON.parse(job.payload_json));
      this.stmt.done.run(job.job_id);
    } catch (error) {
      const attempts = job.attempts + 1;
      const message = error instanceof Error ? error.message : String(error);
      this.log.error({ err: error, job: job.kind, attempts }, 'job failed');
      if (attempts >= MAX_JOB_ATTEMPTS) this.stmt.giveUp.run(attempts, message, isoAt(this.clock.now()), job.job_id);
      else this.stmt.retry.run(attempts, message, this.clock.now() + 1000 * 2 ** attempts, job.job_id);
    }
  }

  /** One timer, set for the earliest waiting job. */
  private arm(): void {
    if (!this.started || this.running) return;
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    const next = this.stmt.next.get() as number | null;
    if (next === null) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.runDue();
    }, Math.min(LONGEST_TIMER_MS, Math.max(0, next - this.clock.now())));
    this.timer.unref();
  }
}
