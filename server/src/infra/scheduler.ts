import type { FastifyBaseLogger } from 'fastify';

type Job = () => void | Promise<void>;

/**
 * Periodic in-process work (clean-up of expired records, pruning of limits). Jobs run off the request
 * path; a failing job is logged and never takes the process down. Everything stops when the app
 * closes. Work due at a given time that must survive a restart is a row for the JobRunner instead.
 */
export class Scheduler {
  private readonly timers = new Set<NodeJS.Timeout>();
  private readonly pending = new Set<Promise<void>>();

  constructor(private readonly log: FastifyBaseLogger) {}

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
