import type { Db } from '../infra/database.js';
import { changeMark } from './change-mark.js';

/**
 * Reply bodies kept between requests while the database is unchanged: any write, by this server or by another
 * process, forgets all of them, so the first read after a write is made afresh. A body is kept under a key (what the
 * request asked) and a version (what else it was made from, such as the clock's minute) and answers only the same
 * version; a newer version replaces it. The oldest bodies go first once their bytes pass the budget.
 */
export class ReplyCache {
  private readonly entries = new Map<string, { version: string; body: Buffer }>();
  private readonly currentMark: () => string;
  private mark = '';
  private bytes = 0;

  constructor(
    db: Db,
    private readonly budgetBytes = 8 * 1024 * 1024,
  ) {
    this.currentMark = changeMark(db);
  }

  /** The body kept for `key` at `version`, while the database is unchanged. */
  get(key: string, version: string): Buffer | undefined {
    this.forgetOnChange();
    const entry = this.entries.get(key);
    return entry?.version === version ? entry.body : undefined;
  }

  /** The database's mark now: take it before a read starts and hand it to `set` with the read's body. */
  since(): string {
    this.forgetOnChange();
    return this.mark;
  }

  /**
   * Keeps a copy of `body` (the caller's own memory may be reused once sent), read after `since` was taken. If the
   * database changed since then, the read may have missed the write or seen it half way, and the body is not kept.
   */
  set(key: string, version: string, body: Buffer, since: string): void {
    this.forgetOnChange();
    if (this.mark !== since || body.length > this.budgetBytes) return;
    this.forget(key);
    while (this.bytes + body.length > this.budgetBytes) this.forget(this.entries.keys().next().value!);
    const copy = Buffer.allocUnsafeSlow(body.length);
    body.copy(copy);
    this.entries.set(key, { version, body: copy });
    this.bytes += copy.length;
  }

  private forget(key: string): void {
    const entry = this.entries.get(key);
    if (!entry) return;
    this.entries.delete(key);
    this.bytes -= entry.body.length;
  }

  private forgetOnChange(): void {
    const mark = this.currentMark();
    if (mark === this.mark) return;
    this.mark = mark;
    this.entries.clear();
    this.bytes = 0;
  }
}
