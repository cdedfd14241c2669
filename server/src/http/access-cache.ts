import type { Db } from '../infra/database.js';
import { changeMark } from './change-mark.js';

/**
 * What access tokens were found to grant (their grant and membership), kept between requests so that a client's
 * steady calls do not read the same rows on every request. Any write to the database, by this server or by another
 * process, forgets all of it: a sign-out, a revoked token, a role or membership change or an archived workspace
 * holds from the very next request. An entry is never used at or past its token's expiry.
 */
export class AccessCache<Value> {
  private readonly entries = new Map<string, { value: Value; expiresAt: string }>();
  private readonly currentMark: () => string;
  private mark = '';

  constructor(
    db: Db,
    private readonly limit = 1_000,
  ) {
    this.currentMark = changeMark(db);
  }

  /** The value kept for `key` while the database is unchanged and the token lives at `now` (ISO time). */
  get(key: string, now: string): Value | undefined {
    this.forgetOnChange();
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    if (entry.expiresAt > now) return entry.value;
    this.entries.delete(key);
    return undefined;
  }

  /**
   * Keeps `value`, read after the `get` for the same key in the same turn. If the database changed in between (the
   * read itself wrote, or another process committed), the value may already be stale and is not kept.
   */
  set(key: string, value: Value, expiresAt: string): void {
    if (this.forgetOnChange()) return;
    if (this.entries.size >= this.limit) this.entries.delete(this.entries.keys().next().value!);
    this.entries.set(key, { value, expiresAt });
  }

  /** Forgets every entry when the database changed since the last look; tells whether it did. */
  private forgetOnChange(): boolean {
    const mark = this.currentMark();
    if (mark === this.mark) return false;
    this.mark = mark;
    this.entries.clear();
    return true;
  }
}
