import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FastifyBaseLogger } from 'fastify';
import { Scheduler } from './scheduler.js';

function recordingLog() {
  const errors: unknown[] = [];
  return { errors, log: { error: (details: unknown) => errors.push(details) } as unknown as FastifyBaseLogger };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('Scheduler', () => {
  it('runs a repeated job at every interval until stopped', async () => {
    vi.useFakeTimers();
    const { log } = recordingLog();
    const scheduler = new Scheduler(log);
    const runs: string[] = [];
    scheduler.every('tick', 400, () => void runs.push('tick'));
    await vi.advanceTimersByTimeAsync(1000);
    expect(runs).toEqual(['tick', 'tick']);
    scheduler.stop();
    await vi.advanceTimersByTimeAsync(2000);
    expect(runs).toHaveLength(2);
  });

  it('logs a failing job by name and keeps running the others', async () => {
    vi.useFakeTimers();
    const { log, errors } = recordingLog();
    const scheduler = new Scheduler(log);
    let ran = 0;
    scheduler.every('broken', 10, () => {
      throw new Error('boom');
    });
    scheduler.every('fine', 10, () => {
      ran += 1;
    });
    await vi.advanceTimersByTimeAsync(20);
    await scheduler.idle();
    scheduler.stop();
    expect(ran).toBe(2);
    expect(errors).toEqual([expect.objectContaining({ job: 'broken' }), expect.objectContaining({ job: 'broken' })]);
  });
});
