import type { Db } from '../../infra/database.js';

export interface PasskeyRow {
  credential_id: string;
  user_id: string;
  public_key: Buffer;
  counter: number;
  transports_json: string;
  device_label: string;
  created_at: string;
  last_used_at: string | null;
}

export type CeremonyPurpose = 'register' | 'authenticate';

/** Operators' passkeys and the single-use challenges of their ceremonies. */
export class PasskeysRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      ofUser: db.prepare('SELECT * FROM operator_passkeys WHERE user_id = ? ORDER BY created_at'),
      find: db.prepare('SELECT * FROM operator_passkeys WHERE credential_id = ?'),
      insert: db.prepare(
        `INSERT INTO operator_passkeys (credential_id, user_id, public_key, counter, transports_json, device_label, created_at)
         VALUES (@credential_id, @user_id, @public_key, @counter, @transports_json, @device_label, @created_at)`,
      ),
      markUsed: db.prepare('UPDATE operator_passkeys SET counter = ?, last_used_at = ? WHERE credential_id = ?'),
      saveChallenge: db.prepare('INSERT INTO operator_passkey_challenges (challenge, user_id, purpose, expires_at) VALUES (?, ?, ?, ?)'),
      takeChallenge: db.prepare(
        'DELETE FROM operator_passkey_challenges WHERE challenge = ? AND user_id = ? AND purpose = ? RETURNING expires_at',
      ),
      purgeChallenges: db.prepare('DELETE FROM operator_passkey_challenges WHERE expires_at <= ?'),
    };
  }

  ofUser(userId: string): PasskeyRow[] {
    return this.stmt.ofUser.all(userId) as PasskeyRow[];
  }

  find(credentialId: string): PasskeyRow | null {
    return (this.stmt.find.get(credentialId) as PasskeyRow | undefined) ?? null;
  }

  insert(row: Omit<PasskeyRow, 'last_used_at'>): void {
    this.stmt.insert.run(row);
  }

  markUsed(credentialId: string, counter: number, now: string): void {
    this.stmt.markUsed.run(counter, now, credentialId);
  }

  saveChallenge(challenge: string, userId: string, purpose: CeremonyPurpose, expiresAt: string): void {
    this.stmt.saveChallenge.run(challenge, userId, purpose, expiresAt);
  }

  /** Removes the challenge and says whether it was this user's, for this ceremony, and still fresh. */
  takeChallenge(challenge: string, userId: string, purpose: CeremonyPurpose, now: string): boolean {
    const row = this.stmt.takeChallenge.get(challenge, userId, purpose) as { expires_at: string } | undefined;
    return row !== undefined && row.expires_at > now;
  }

  purgeChallenges(now: string): void {
    this.stmt.purgeChallenges.run(now);
  }
}
