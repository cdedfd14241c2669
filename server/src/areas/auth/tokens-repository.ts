import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface FamilyRow {
  family_id: string;
  user_id: string;
  workspace_id: string | null;
  actor_id: string | null;
  device_type: string;
  device_name: string | null;
  scope: string;
  revoked_at: string | null;
  last_used_at: string | null;
  created_at: string;
}

/** The kind of token family an API token rides on; such families are not signed-in devices. */
export const API_TOKEN_DEVICE = 'api_token';

export interface RefreshTokenRow {
  token_hash: string;
  family_id: string;
  expires_at: string;
  rotated_at: string | null;
}

export interface AccessGrant {
  family_id: string;
  user_id: string;
  workspace_id: string | null;
  actor_id: string | null;
  scope: string;
}

export type OneTimeKind = 'web' | 'desktop' | 'cli' | 'workspace_selection';

export interface OneTimeCodeRow {
  code_hash: string;
  kind: OneTimeKind;
  user_id: string;
  workspace_id: string | null;
  scope: string | null;
  expires_at: string;
  used_at: string | null;
}

export interface NewFamily {
  userId: string;
  workspaceId: string | null;
  actorId: string | null;
  deviceType: string;
  deviceName: string | null;
  scope: string;
  now: string;
}

/** Token families with their refresh and access tokens, and one-time hand-off codes; only hashes are kept. */
export class TokensRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insertFamily: db.prepare(
        'INSERT INTO token_families (family_id, user_id, workspace_id, actor_id, device_type, device_name, scope, created_at) ' +
          'VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
      ),
      family: db.prepare('SELECT * FROM token_families WHERE family_id = ?'),
      insertRefresh: db.prepare('INSERT INTO refresh_tokens (token_hash, family_id, expires_at, created_at) VALUES (?, ?, ?, ?)'),
      insertAccess: db.prepare('INSERT INTO access_tokens (token_hash, family_id, expires_at) VALUES (?, ?, ?)'),
      refresh: db.prepare('SELECT * FROM refresh_tokens WHERE token_hash = ?'),
      rotate: db.prepare('UPDATE refresh_tokens SET rotated_at = ? WHERE token_hash = ? AND rotated_at IS NULL'),
      revokeFamily: db.prepare('UPDATE token_families SET revoked_at = ? WHERE family_id = ? AND revoked_at IS NULL'),
      bindFamily: db.prepare(
        'UPDATE token_families SET workspace_id = ?, actor_id = ? WHERE family_id = ? AND workspace_id IS NULL',
      ),
      dropFamilyAccess: db.prepare('DELETE FROM access_tokens WHERE family_id = ?'),
      revokeActor: db.prepare('UPDATE token_families SET revoked_at = ? WHERE actor_id = ? AND revoked_at IS NULL'),
      dropActorAccess: db.prepare('DELETE FROM access_tokens WHERE family_id IN (SELECT family_id FROM token_families WHERE actor_id = ?)'),
      grant: db.prepare(
        'SELECT f.family_id, f.user_id, f.workspace_id, f.actor_id, f.scope, a.expires_at FROM access_tokens a ' +
          'JOIN token_families f ON f.family_id = a.family_id ' +
          'WHERE a.token_hash = ? AND a.expires_at > ? AND f.revoked_at IS NULL',
      ),
      insertCode: db.prepare(
        'INSERT INTO one_time_codes (code_hash, kind, user_id, workspace_id, scope, expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      ),
      code: db.prepare('SELECT * FROM one_time_codes WHERE code_hash = ? AND kind = ?'),
      useCode: db.prepare('UPDATE one_time_codes SET used_at = ? WHERE code_hash = ? AND used_at IS NULL'),
      touchFamily: db.prepare('UPDATE token_families SET last_used_at = ? WHERE family_id = ?'),
      devices: db.prepare(
        `SELECT * FROM token_families
          WHERE user_id = ? AND revoked_at IS NULL AND device_type <> '${API_TOKEN_DEVICE}'
            AND EXISTS (SELECT 1 FROM refresh_tokens r WHERE r.family_id = token_families.family_id AND r.expires_at > ?)
          ORDER BY COALESCE(last_used_at, created_at) DESC`,
      ),
      purgeAccess: db.prepare('DELETE FROM access_tokens WHERE expires_at < ?'),
      purgeCodes: db.prepare('DELETE FROM one_time_codes WHERE expires_at < ?'),
      purgeRefresh: db.prepare('DELETE FROM refresh_tokens WHERE expires_at < ?'),
    };
  }

  createFamily(input: NewFamily): FamilyRow {
    const familyId = newId('fam');
    this.stmt.insertFamily.run(familyId, input.userId, input.workspaceId, input.actorId, input.deviceType, input.deviceName, input.scope, input.now);
    return this.findFamily(familyId)!;
  }

  findFamily(familyId: string): FamilyRow | null {
    return (this.stmt.family.get(familyId) as FamilyRow | undefined) ?? null;
  }

  addRefreshToken(familyId: string, tokenHash: string, expiresAt: string, now: string): void {
    this.stmt.insertRefresh.run(tokenHash, familyId, expiresAt, now);
  }

  addAccessToken(familyId: string, tokenHash: string, expiresAt: string): void {
    this.stmt.insertAccess.run(tokenHash, familyId, expiresAt);
  }

  findRefreshToken(tokenHash: string): RefreshTokenRow | null {
    return (this.stmt.refresh.get(tokenHash) as RefreshTokenRow | undefined) ?? null;
  }

  /** Marks the token used; false when it had already been rotated (a reuse). */
  markRotated(tokenHash: string, now: string): boolean {
    return this.stmt.rotate.run(now, tokenHash).changes === 1;
  }

  /** Ends a sign-in: its refresh tokens stop working and its access tokens are dropped at once. */
  revokeFamily(familyId: string, now: string): void {
    this.db.transaction(() => {
      this.stmt.revokeFamily.run(now, familyId);
      this.stmt.dropFamilyAccess.run(familyId);
    })();
  }

  /** Notes that a sign-in refreshed its tokens just now. */
  touchFamily(familyId: string, now: string): void {
    this.stmt.touchFamily.run(now, familyId);
  }

  /** The user's live sign-ins (not API tokens), most recently used first. */
  devicesOf(userId: string, now: string): FamilyRow[] {
    return this.stmt.devices.all(userId, now) as FamilyRow[];
  }

  /** Ends every sign-in and API token of an actor at once (a deactivated agent). */
  revokeActor(actorId: string, now: string): void {
    this.db.transaction(() => {
      this.stmt.revokeActor.run(now, actorId);
      this.stmt.dropActorAccess.run(actorId);
    })();
  }

  /** Gives a sign-in made while waiting on an invitation the workspace it has now joined. */
  bindFamilyToWorkspace(familyId: string, workspaceId: string, actorId: string): void {
    this.stmt.bindFamily.run(workspaceId, actorId, familyId);
  }

  /** The grant of a live access token and when the token lapses, or null when it is unknown, expired or revoked. */
  findAccess(tokenHash: string, now: string): { grant: AccessGrant; expiresAt: string } | null {
    const row = this.stmt.grant.get(tokenHash, now) as (AccessGrant & { expires_at: string }) | undefined;
    if (!row) return null;
    const { expires_at: expiresAt, ...grant } = row;
    return { grant, expiresAt };
  }

  addOneTimeCode(code: Omit<OneTimeCodeRow, 'used_at'>, now: string): void {
    this.stmt.insertCode.run(code.code_hash, code.kind, code.user_id, code.workspace_id, code.scope, code.expires_at, now);
  }

  findOneTimeCode(codeHash: string, kind: OneTimeKind): OneTimeCodeRow | null {
    return (this.stmt.code.get(codeHash, kind) as OneTimeCodeRow | undefined) ?? null;
  }

  /** True when this call used the code; false when it was used before. */
  useOneTimeCode(codeHash: string, now: string): boolean {
    return this.stmt.useCode.run(now, codeHash).changes === 1;
  }

  purgeExpired(now: string): void {
    this.db.transaction(() => {
      this.stmt.purgeAccess.run(now);
      this.stmt.purgeCodes.run(now);
      this.stmt.purgeRefresh.run(now);
    })();
  }
}
