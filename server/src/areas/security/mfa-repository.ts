import type { Db } from '../../infra/database.js';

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

/** Authenticator secrets, recovery-code hashes and sign-ins waiting for their second factor. */
export class MfaRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      find: db.prepare('SELECT * FROM user_mfa WHERE user_id = ?'),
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

  find(userId: string): MfaRow | null {
    return (this.stmt.find.get(userId) as MfaRow | undefined) ?? null;
  }

  isEnabled(userId: string): boolean {
    return Boolean(this.find(userId)?.enabled_at);
  }

  startEnrolment(userId: string, secret: string): void {
    this.stmt.startEnrolment.run(userId, secret);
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
