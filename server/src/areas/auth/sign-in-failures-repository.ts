import type { Db } from '../../infra/database.js';

/** Wrong sign-in codes: who tried which code of which address, and when. */
export class SignInFailuresRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare('INSERT INTO sign_in_failures (email, requester, challenge_id, failed_at_ms) VALUES (?, ?, ?, ?)'),
      onChallengeBy: db.prepare('SELECT COUNT(*) FROM sign_in_failures WHERE challenge_id = ? AND requester = ?').pluck(),
      ofAddress: db.prepare(
        'SELECT COUNT(*) AS count, MAX(failed_at_ms) AS last_ms FROM sign_in_failures WHERE email = ? AND failed_at_ms > ?',
      ),
      byRequester: db.prepare('SELECT 1 FROM sign_in_failures WHERE email = ? AND requester = ? AND failed_at_ms > ? LIMIT 1').pluck(),
      purge: db.prepare('DELETE FROM sign_in_failures WHERE failed_at_ms <= ?'),
    };
  }

  record(email: string, requester: string, challengeId: string, atMs: number): void {
    this.stmt.insert.run(email, requester, challengeId, atMs);
  }

  /** Wrong codes this requester sent while the challenge was live. */
  countOnChallengeBy(challengeId: string, requester: string): number {
    return this.stmt.onChallengeBy.get(challengeId, requester) as number;
  }

  /** Wrong codes for the address since the given time, from anyone, and when the last one came. */
  ofAddressSince(email: string, sinceMs: number): { count: number; lastMs: number | null } {
    const row = this.stmt.ofAddress.get(email, sinceMs) as { count: number; last_ms: number | null };
    return { count: row.count, lastMs: row.last_ms };
  }

  hasFailedSince(email: string, requester: string, sinceMs: number): boolean {
    return this.stmt.byRequester.get(email, requester, sinceMs) !== undefined;
  }

  purgeBefore(ms: number): void {
    this.stmt.purge.run(ms);
  }
}
