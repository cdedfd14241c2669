import type { Db } from '../../infra/database.js';
import type { AccessGrant } from '../auth/tokens-repository.js';

export interface ApiTokenRow {
  token_id: string;
  family_id: string;
  user_id: string;
  name: string;
  token_prefix: string;
  last_used_at: string | null;
  revoked_at: string | null;
  created_at: string;
}

/** Long-lived API tokens; each rides on a token family of its own, so revoking the family ends it at once. */
export class ApiTokensRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO api_tokens (token_id, family_id, user_id, name, token_prefix, token_hash, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      ),
      live: db.prepare(
        `SELECT t.token_id, t.family_id, t.user_id, t.name, t.token_prefix, t.last_used_at, t.revoked_at, t.created_at
           FROM api_tokens t JOIN token_families f ON f.family_id = t.family_id
          WHERE t.user_id = ? AND f.workspace_id = ? AND t.revoked_at IS NULL
          ORDER BY t.created_at DESC`,
      ),
      find: db.prepare('SELECT * FROM api_tokens WHERE token_id = ? AND user_id = ? AND revoked_at IS NULL'),
      revoke: db.prepare('UPDATE api_tokens SET revoked_at = ? WHERE token_id = ? AND revoked_at IS NULL'),
      grant: db.prepare(
        `SELECT f.family_id, f.user_id, f.workspace_id, f.actor_id, f.scope, t.token_id FROM api_tokens t
           JOIN token_families f ON f.family_id = t.family_id
          WHERE t.token_hash = ? AND t.revoked_at IS NULL AND f.revoked_at IS NULL`,
      ),
      touch: db.prepare('UPDATE api_tokens SET last_used_at = ? WHERE token_id = ?'),
    };
  }

  create(row: { tokenId: string; familyId: string; userId: string; name: string; prefix: string; hash: string; now: string }): void {
    this.stmt.insert.run(row.tokenId, row.familyId, row.userId, row.name, row.prefix, row.hash, row.now);
  }

  liveOf(userId: string, workspaceId: string): ApiTokenRow[] {
    return this.stmt.live.all(userId, workspaceId) as ApiTokenRow[];
  }

  findLive(tokenId: string, userId: string): ApiTokenRow | null {
    return (this.stmt.find.get(tokenId, userId) as ApiTokenRow | undefined) ?? null;
  }

  markRevoked(tokenId: string, now: string): void {
    this.stmt.revoke.run(now, tokenId);
  }

  /** The grant of a live API token, marking it used; null when unknown or revoked. */
  grantFor(tokenHash: string, now: string): AccessGrant | null {
    const row = this.stmt.grant.get(tokenHash) as (AccessGrant & { token_id: string }) | undefined;
    if (!row) return null;
    this.stmt.touch.run(now, row.token_id);
    const { token_id: _tokenId, ...grant } = row;
    return grant;
  }
}
