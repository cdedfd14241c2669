import type { Db } from '../../infra/database.js';
import type { Sealer } from '../../infra/server-key.js';

/** Marks a sealed secret; a stored value without it is a clear secret written before secrets were sealed. */
const SEALED_PREFIX = 'sealed:';

export interface MfaRow {
  user_id: string;
  secret: string | null;
  pending_secret: string | null;
  enabled_at: string | null;
  last_step: number | null;
}

export interface MfaChallengeRow {
  token_hash: string;
  user_id: string;
  actor_id: string | null;
  device_type: string;
  device_name: string | null;
  scope: string;
  failed_attempts: number;
  expires_at: string;
  used_at: string | null;
}

/**
 * Authenticator secrets (sealed at rest with the server key), recovery-code hashes and sign-ins waiting for
 * their second factor.
 */
export class MfaRepository {
  private readonly stmt;

  constructor(private readonly db: Db, private readonly sealer: Sealer) {
    this.stmt = {
      find: db.prepare('SELECT * FROM user_mfa WHERE user_id = ?'),
      clearSecrets: db.prepare(
        `SELECT user_id, secret, pending_secret FROM user_mfa
          WHERE (secret IS NOT NULL AND secret NOT LIKE '${SEALED_PREFIX}%') OR (pending_secret IS NOT NULL AND pending_secret NOT LIKE '${SEALED_PREFIX}%')`,
      ),
      rewriteSecrets: db.prepare('UPDATE user_mfa SET secret = ?, pending_secret = ? WHERE user_id = ?'),
      startEnrolment: db.prepare(
        'INSERT INTO user_mfa (user_id, pending_secret) VALUES (?, ?) ON CONFLICT (user_id) DO UPDATE SET pending_secret = excluded.pending_secret',
      ),
      enable: db.prepare('UPDATE user_mfa SET secret = pending_secret, pending_secret = NULL, enabled_at = ?, last_step = ? WHERE user_id = ?'),
      disable: db.prepare('DELETE FROM user_mfa WHERE user_id = ?'),
      useStep: db.prepare('UPDATE user_mfa SET last_step = ? WHERE user_id = ? AND (last_step IS NULL OR last_step < ?)'),
      dropCodes: db.prepare('DELETE FROM mfa_recovery_codes WHERE user_id = ?'),
      addCode: db.prepare('INSERT INTO mfa_recovery_codes (user_id, code_hash) VALUES (?, ?)'),
      useCode: db.prepare('UPDATE mfa_recovery_codes SET used_at = ? WHERE user_id = ? AND code_hash = ? AND used_at IS NULL'),
      insertChallenge: db.prepare(
        'INSERT INTO mfa_challenges (token_hash, user_id, actor_id, device_type, device_name, scope, expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
      ),
      challenge: db.prepare('SELECT * FROM mfa_challenges WHERE token_hash = ?'),
      failChallenge: db.prepare('UPDATE mfa_challenges SET failed_attempts = failed_attempts + 1 WHERE token_hash = ?'),
      useChallenge: db.prepare('UPDATE mfa_challenges SET used_at = ? WHERE token_hash = ? AND used_at IS NULL'),
      purgeChallenges: db.prepare('DELETE FROM mfa_challenges WHERE expires_at < ?'),
    };
  }

  private seal(secret: string): string {
    return SEALED_PREFIX + this.sealer.seal(secret);
  }

  private open(stored: string | null): string | null {
    if (stored === null || !stored.startsWith(SEALED_PREFIX)) return stored;
    return this.sealer.open(stored.slice(SEALED_PREFIX.length));
  }

  /** The row with its secrets readable, whether they were stored sealed or (from before sealing) in the clear. */
  find(userId: string): MfaRow | null {
    const row = this.stmt.find.get(userId) as MfaRow | undefined;
    return row ? { ...row, secret: this.open(row.secret), pending_secret: this.open(row.pending_secret) } : null;
  }

  /** Seals every secret still stored in the clear; run once at start. Answers how many rows it rewrote. */
  sealClearSecrets(): number {
    const rows = this.stmt.clearSecrets.all() as Pick<MfaRow, 'user_id' | 'secret' | 'pending_secret'>[];
    this.db.transaction(() => {
      for (const row of rows) {
        const sealOrKeep = (value: string | null) => (value === null || value.startsWith(SEALED_PREFIX) ? value : this.seal(value));
        this.stmt.rewriteSecrets.run(sealOrKeep(row.secret), sealOrKeep(row.pending_secret), row.user_id);
      }
    })();
    return rows.length;
  }

  /** Needs no key: a secret the key cannot open still holds sign-ins at the second step. */
  isEnabled(userId: string): boolean {
    return Boolean((this.stmt.find.get(userId) as MfaRow | undefined)?.enabled_at);
  }

  startEnrolment(userId: string, secret: string): void {
    this.stmt.startEnrolment.run(userId, this.seal(secret));
  }

  /** Turns the pending secret on with fresh recovery codes; `step` is the time step just used. */
  enable(userId: string, step: number, recoveryCodeHashes: string[], now: string): void {
    this.stmt.enable.run(now, step, userId);
    this.stmt.dropCodes.run(userId);
    for (const hash of recoveryCodeHashes) this.stmt.addCode.run(userId, hash);
  }

  disable(userId: string): void {
    this.stmt.disable.run(userId);
    this.stmt.dropCodes.run(userId);
  }

  /** Records a used time step; false when that step or a later one was used before (a replay). */
  useStep(userId: string, step: number): boolean {
    return this.stmt.useStep.run(step, userId, step).changes === 1;
  }

  /** True when this call used the recovery code; false when it is unknown or was used before. */
  useRecoveryCode(userId: string, codeHash: string, now: string): boolean {
    return this.stmt.useCode.run(now, userId, codeHash).changes === 1;
  }

  addChallenge(row: Omit<MfaChallengeRow, 'failed_attempts' | 'used_at'>, now: string): void {
    this.stmt.insertChallenge.run(row.token_hash, row.user_id, row.actor_id, row.device_type, row.device_name, row.scope, row.expires_at, now);
  }

  findChallenge(tokenHash: string): MfaChallengeRow | null {
    return (this.stmt.challenge.get(tokenHash) as MfaChallengeRow | undefined) ?? null;
  }

  failChallenge(tokenHash: string): void {
    this.stmt.failChallenge.run(tokenHash);
  }

  useChallenge(tokenHash: string, now: string): boolean {
    return this.stmt.useChallenge.run(now, tokenHash).changes === 1;
  }

  purgeExpired(now: string): void {
    this.stmt.purgeChallenges.run(now);
  }
}
