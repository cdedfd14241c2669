import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { FastifyBaseLogger } from 'fastify';
import { afterEach, describe, expect, it } from 'vitest';
import { openDatabase, type Db } from './database.js';
import { JobRunner, MAX_JOB_ATTEMPTS } from './jobs.js';

const silentLog = { error: () => undefined } as unknown as FastifyBaseLogger;
const dirs: string[] = [];
const opened: { db: Db; runner: JobRunner }[] = [];

function runnerOn(file: string, clock: { now: () => number }) {
  const db = openDatabase(file);
  const runner = new JobRunner(db, clock, silentLog);
  opened.push({ db, runner });
  return { db, runner };
}

function tempFile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-jobs-'));
  dirs.push(dir);
  return path.join(dir, 'zobrin.sqlite');
}

afterEach(() => {
  for (const { db, runner } of opened.splice(0)) {
    runner.stop();
    db.close();
  }
  for (const dir of dirs.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
});

describe('JobRunner', () => {
  it('runs a job once it is due and then forgets it', async () => {
    const clock = { now: () => 1_000_000 };
    const { runner, db } = runnerOn(tempFile(), clock);
    const seen: unknown[] = [];
    runner.handle('greet', (payload) => void seen.push(payload));
    runner.schedule('greet', { name: 'Ann' }, { delayMs: 5_000 });
    await runner.runDue();
    expect(seen).toEqual([]);
    clock.now = () => 1_005_000;
    await runner.runDue();
    expect(seen).toEqual([{ name: 'Ann' }]);
    expect(db.prepare('SELECT COUNT(*) FROM jobs').pluck().get()).toBe(0);
  });

  it('picks up at start the jobs an earlier run left due', async () => {
    const file = tempFile();
    const clock = { now: () => 2_000_000 };
    const before = runnerOn(file, clock);
    before.runner.schedule('remind', { id: 'r1' }, { delayMs: 60_000 });
    before.runner.stop();
    before.db.close();
    opened.splice(0);

    clock.now = () => 2_120_000;
    const after = runnerOn(file, clock);
    const seen: unknown[] = [];
    after.runner.handle('remind', (payload) => void seen.push(payload));
    after.runner.start();
    await after.runner.idle();
    expect(seen).toEqual([{ id: 'r1' }]);
  });

  it('replaces a waiting job scheduled again under the same key, and cancels by key', async () => {
    const clock = { now: () => 3_000_000 };
    const { runner } = runnerOn(tempFile(), clock);
    const seen: unknown[] = [];
    runner.handle('close', (payload) => void seen.push(payload));
    runner.schedule('close', { at: 'first' }, { key: 'close:ses_1' });
    runner.schedule('close', { at: 'second' }, { key: 'close:ses_1' });
    runner.schedule('close', { at: 'other' }, { key: 'close:ses_2' });
    expect(runner.cancel('close:ses_2')).toBe(true);
    await runner.runDue();
    expect(seen).toEqual([{ at: 'second' }]);
  });

  it('tries a failing job again later and gives it up after the last attempt', async () => {
    let now = 4_000_000;
    const { runner, db } = runnerOn(tempFile(), { now: () => now });
    let calls = 0;
    runner.handle('flaky', () => {
      calls += 1;
      throw new Error('mail server down');
    });
    runner.schedule('flaky', {});
    for (let attempt = 0; attempt < MAX_JOB_ATTEMPTS + 2; attempt += 1) {
      await runner.runDue();
      now += 60_000;
    }
    expect(calls).toBe(MAX_JOB_ATTEMPTS);
    expect(db.prepare('SELECT attempts, last_error, failed_at IS NOT NULL AS failed FROM jobs').get()).toEqual({
      attempts: MAX_JOB_ATTEMPTS, last_error: 'mail server down', failed: 1,
    });
  });
});
