import type { Db } from '../../infra/database.js';

export interface OperatorSessionRow {
  token_hash: string;
  user_id: string;
  family_id: string;
  created_at: string;
  expires_at: string;
  ended_at: string | null;
}

/** Console sessions, found by the hash of their token only. */
export class OperatorSessionsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare('INSERT INTO operator_sessions (token_hash, user_id, family_id, created_at, expires_at) VALUES (?, ?, ?, ?, ?)'),
      find: db.prepare('SELECT * FROM operator_sessions WHERE token_hash = ?'),
      end: db.prepare('UPDATE operator_sessions SET ended_at = ? WHERE token_hash = ? AND ended_at IS NULL'),
      purge: db.prepare('DELETE FROM operator_sessions WHERE expires_at <= ? OR ended_at IS NOT NULL'),
    };
  }

  insert(tokenHash: string, userId: string, familyId: string, createdAt: string, expiresAt: string): void {
    this.stmt.insert.run(tokenHash, userId, familyId, createdAt, expiresAt);
  }

  find(tokenHash: string): OperatorSessionRow | null {
    return (this.stmt.find.get(tokenHash) as OperatorSessionRow | undefined) ?? null;
  }

  end(tokenHash: string, now: string): void {
    this.stmt.end.run(now, tokenHash);
  }

  purge(now: string): void {
    this.stmt.purge.run(now);
  }
}
