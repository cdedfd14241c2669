import type { Clock } from './clock.js';
import type { Db } from './database.js';

/**
 * Counts events per key within a sliding window, kept in SQLite so limits survive a restart. Each
 * limiter has its own bucket name; keys are free text (an address, a requester, a user id).
 */
export class RateLimiter {
  private readonly stmt;

  constructor(
    db: Db,
    private readonly clock: Clock,
    private readonly bucket: string,
    private readonly limit: number,
    private readonly windowMs: number,
  ) {
    this.stmt = {
      count: db.prepare('SELECT COUNT(*) FROM rate_limit_hits WHERE bucket = ? AND key = ? AND at_ms > ?').pluck(),
      insert: db.prepare('INSERT INTO rate_limit_hits (bucket, key, at_ms) VALUES (?, ?, ?)'),
      prune: db.prepare('DELETE FROM rate_limit_hits WHERE bucket = ? AND at_ms <= ?'),
      // A refusal is kept as an open violation of this limit by this key, for the operator console.
      violation: db.prepare(
        `INSERT INTO rate_limit_violations (bucket, key, count, first_at_ms, last_at_ms) VALUES (?, ?, 1, ?, ?)
         ON CONFLICT (bucket, key) WHERE cleared_at_ms IS NULL DO UPDATE SET count = count + 1, last_at_ms = excluded.last_at_ms`,
      ),
    };
  }

  /** Records one event for the key and says whether it is still within the limit; a refusal counts as a violation instead. */
  tryAcquire(key: string): boolean {
    const now = this.clock.now();
    if ((this.stmt.count.get(this.bucket, key, now - this.windowMs) as number) >= this.limit) {
      this.stmt.violation.run(this.bucket, key, now, now);
      return false;
    }
    this.stmt.insert.run(this.bucket, key, now);
    return true;
  }

  /** Drops events that left the window. */
  prune(): void {
    this.stmt.prune.run(this.bucket, this.clock.now() - this.windowMs);
  }
}
