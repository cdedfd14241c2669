// What the browser benchmarks share: the server's database opened directly (to seed years of use quickly),
// repeatable titles, closed sessions, percentiles and a frame-accurate clock read inside the page.
import { createRequire } from 'node:module';
import type { Page } from '@playwright/test';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const WORDS = ['budget', 'review', 'launch', 'design', 'api', 'roadmap', 'invoice', 'hiring', 'onboarding', 'research', 'migration', 'billing',
  'plan', 'customer', 'support', 'security', 'audit', 'pricing', 'notes', 'metrics', 'dashboard', 'release', 'system', 'backlog'];

interface Statement {
  run(...params: unknown[]): unknown;
  get(...params: unknown[]): Record<string, unknown> | undefined;
}
export interface Database {
  prepare(sql: string): Statement;
  transaction(work: () => void): () => void;
  exec(sql: string): void;
  close(): void;
}

const serverPackage = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'server', 'package.json');
const openDatabase = createRequire(serverPackage)('better-sqlite3') as new (file: string) => Database;

/** Opens the benchmark server's database, runs `fill` in one transaction, refreshes the planner's statistics. */
export function fillDatabase(fill: (db: Database) => void): void {
  const db = new openDatabase(path.join(process.env.ZOBRIN_E2E_DATA_DIR!, 'zobrin.sqlite'));
  try {
    db.transaction(() => fill(db))();
    db.exec('ANALYZE');
  } finally {
    db.close();
  }
}

/** `length` words picked from a fixed list by `n`: the same input always gives the same title. */
export const phrase = (n: number, length: number) => Array.from({ length }, (_, i) => WORDS[(n * (i + 3) + i * 7) % WORDS.length]).join(' ');

export const iso = (ms: number) => new Date(ms).toISOString();

/** `count` closed half-hour sessions, one an hour, ending an hour ago. */
export function insertClosedSessions(db: Database, ids: { prefix: string; workspaceId: string; actorId: string }, count: number): void {
  const start = Date.now() - count * 3_600_000;
  const session = db.prepare(
    `INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, user_tags_json, actual_duration_min, created_at, updated_at)
     VALUES (?, ?, ?, ?, 'closed', ?, ?, '[]', 30, ?, ?)`,
  );
  for (let n = 0; n < count; n += 1) {
    const began = start + n * 3_600_000;
    session.run(`ses_${ids.prefix}_${n}`, ids.workspaceId, ids.actorId, `${phrase(n, 3)} ${n}`, iso(began), iso(began + 1_800_000), iso(began), iso(began));
  }
}

export const percentile = (values: number[], p: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
};

export const figure = (values: number[], p: number) => `${percentile(values, p).toFixed(1)} ms`;
/** Every measurement in the order taken, in whole milliseconds: shows whether a slow one was the first or a stray. */
export const inOrder = (values: number[]) => values.map((value) => value.toFixed(0)).join(' ');

/** A page-side clock: `since` is set by the measured input, `waitFor` says when its result shows, `painted` collects the results. */
export type Bench = { since: number; painted: number[]; waitFor: null | (() => boolean); measured: null | (() => void) };

/**
 * Installs the clock `window[name]`: once `waitFor` holds after a change to the page (or a scroll, with
 * `onScroll`), the time from `since` to the frame that shows it goes to `painted`.
 */
export async function installClock(page: Page, name: string, onScroll = false): Promise<void> {
  await page.evaluate(({ name, onScroll }) => {
    const bench: Bench = { since: 0, painted: [], waitFor: null, measured: null };
    Object.assign(window, { [name]: bench });
    // The frame callback runs before the paint, the task queued from it after: its time is when the frame showed.
    const settle = () => {
      if (!bench.waitFor || !bench.waitFor()) return;
      bench.waitFor = null;
      const since = bench.since;
      requestAnimationFrame(() =>
        setTimeout(() => {
          bench.painted.push(performance.now() - since);
          bench.measured?.();
        }, 0),
      );
    };
    new MutationObserver(settle).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    if (onScroll) document.addEventListener('scroll', settle, { capture: true });
  }, { name, onScroll });
}

/**
 * Waits until the page's clock `window[clock]` holds `count` results in `list`. The wait happens inside the page,
 * woken by the clock itself: Playwright's polling (and the page snapshots a failed `expect` attempt takes) would
 * otherwise run on the page's main thread during the very interaction being timed.
 */
export function untilMeasured(page: Page, clock: string, list: string, count: number): Promise<void> {
  return page.evaluate(
    ({ clock, list, count }) =>
      new Promise<void>((resolve, reject) => {
        const bench = (window as unknown as Record<string, Record<string, unknown>>)[clock]!;
        const timer = setTimeout(() => reject(new Error(`${clock}.${list} stayed below ${count}`)), 30_000);
        const check = () => {
          if ((bench[list] as unknown[]).length < count) return;
          bench.measured = null;
          clearTimeout(timer);
          resolve();
        };
        bench.measured = check;
        check();
      }),
    { clock, list, count },
  );
}

/**
 * Waits until the page has gone `quietMs` without starting a new network read (at most 15 s): the page it opened
 * on has finished coming up, so the first measured action does not share the machine with the start-up reads.
 */
export function untilQuiet(page: Page, quietMs = 500): Promise<void> {
  return page.evaluate(
    (quietMs) =>
      new Promise<void>((resolve) => {
        const giveUpAt = performance.now() + 15_000;
        let seen = -1;
        const check = () => {
          const count = performance.getEntriesByType('resource').length;
          if (count === seen || performance.now() > giveUpAt) resolve();
          else {
            seen = count;
            setTimeout(check, quietMs);
          }
        };
        check();
      }),
    quietMs,
  );
}

