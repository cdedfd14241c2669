import type { Db } from '../infra/database.js';
import { changeMark } from './change-mark.js';

/**
 * Reply bodies kept between requests while the database is unchanged: any write, by this server or by another
 * process, forgets all of them, so the first read after a write is made afresh. A body is kept under a key (what the
 * request asked) and a version (what else it was made from, such as the clock's minute) and answers only the same
 * version; a newer version replaces it. The oldest bodies go first once their bytes pass the budget. While a body
 * is being read, requests for the same key and version wait for it rather than read it again.
 */
export class ReplyCache {
  private readonly entries = new Map<string, { version: string; body: Buffer }>();
  private readonly underway = new Map<string, { version: string; since: string; ended: Promise<void> }>();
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

  /**
   * The read of `key` at `version` under way since the last write, if there is one: it resolves, once the read has
   * ended, to the body the read kept, if it kept one.
   */
  underwayRead(key: string, version: string): Promise<Buffer | undefined> | undefined {
    this.forgetOnChange();
    const read = this.underway.get(key);
    if (!read || read.version !== version || read.since !== this.mark) return undefined;
    return read.ended.then(() => this.get(key, version));
  }

  /**
   * Marks a read of `key` at `version` as under way; `since` (the database's mark now) goes to `set` with its body,
   * and `end` is called once it has ended, kept or failed.
   */
  begin(key: string, version: string): { since: string; end: () => void } {
    this.forgetOnChange();
    let end!: () => void;
    const read = { version, since: this.mark, ended: new Promise<void>((resolve) => (end = resolve)) };
    this.underway.set(key, read);
    return {
      since: read.since,
      end: () => {
        if (this.underway.get(key) === read) this.underway.delete(key);
        end();
      },
    };
  }

  /**
   * Keeps a copy of `body` (the caller's own memory may be reused once sent), read after `begin` gave `since`. If the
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
    this.underway.clear();
    this.bytes = 0;
  }
}
