import type { FastifyBaseLogger } from 'fastify';

type Job = () => void | Promise<void>;

/**
 * Timed server work (inference after a start, clean-up of expired sign-in records, later reminders and
 * auto-close). Jobs run off the request path; a failing job is logged and never takes the process down.
 * Everything is cancelled when the app closes.
 */
export class Scheduler {
  private readonly timers = new Set<NodeJS.Timeout>();
  private readonly pending = new Set<Promise<void>>();

  constructor(private readonly log: FastifyBaseLogger) {}

  /** Runs the job once after the delay. */
  after(name: string, delayMs: number, job: Job): void {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      this.run(name, job);
    }, delayMs);
    timer.unref();
    this.timers.add(timer);
  }

  /** Runs the job at every interval until the app closes. */
  every(name: string, intervalMs: number, job: Job): void {
    const timer = setInterval(() => this.run(name, job), intervalMs);
    timer.unref();
    this.timers.add(timer);
  }

  /** Resolves when every job that has started has finished (tests wait on this). */
  async idle(): Promise<void> {
    await Promise.all([...this.pending]);
  }

  stop(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  private run(name: string, job: Job): void {
    const running = (async () => {
      try {
        await job();
      } catch (error) {
        this.log.error({ err: error, job: name }, 'scheduled job failed');
      }
    })();
    this.pending.add(running);
    void running.finally(() => this.pending.delete(running));
  }
}
