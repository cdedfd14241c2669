import type { Db } from '../../infra/database.js';

/** The first-run hints each user dismissed, and when (a later dismissal replaces the time). */
export class HintsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      dismiss: db.prepare(
        `INSERT INTO user_dismissed_hints (user_id, hint, dismissed_at) VALUES (?, ?, ?)
         ON CONFLICT (user_id, hint) DO UPDATE SET dismissed_at = excluded.dismissed_at`,
      ),
      ofUser: db.prepare('SELECT hint, dismissed_at FROM user_dismissed_hints WHERE user_id = ?'),
    };
  }

  dismiss(userId: string, hint: string, at: string): void {
    this.stmt.dismiss.run(userId, hint, at);
  }

  /** Hint name → time of its dismissal. */
  ofUser(userId: string): Record<string, string> {
    const rows = this.stmt.ofUser.all(userId) as { hint: string; dismissed_at: string }[];
    return Object.fromEntries(rows.map((row) => [row.hint, row.dismissed_at]));
  }
}
