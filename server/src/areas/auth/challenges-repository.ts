import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ChallengeRow {
  challenge_id: string;
  email: string;
  code_hash: string;
  magic_token_hash: string;
  code_expires_at: string;
  magic_expires_at: string;
  failed_attempts: number;
  used_at: string | null;
  created_at: string;
}

export interface NewChallenge {
  email: string;
  codeHash: string;
  magicTokenHash: string;
  codeExpiresAt: string;
  magicExpiresAt: string;
  now: string;
}

/** Sign-in e-mails: each holds one code and one magic-link token, usable once between them. */
export class ChallengesRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO sign_in_challenges (challenge_id, email, code_hash, magic_token_hash, code_expires_at, magic_expires_at, created_at) ' +
          'VALUES (?, ?, ?, ?, ?, ?, ?)',
      ),
      latestForEmail: db.prepare(
        'SELECT * FROM sign_in_challenges WHERE email = ? ORDER BY created_at DESC, rowid DESC LIMIT 1',
      ),
      byMagicHash: db.prepare('SELECT * FROM sign_in_challenges WHERE magic_token_hash = ?'),
      countFailure: db.prepare('UPDATE sign_in_challenges SET failed_attempts = failed_attempts + 1 WHERE challenge_id = ?'),
      markUsed: db.prepare('UPDATE sign_in_challenges SET used_at = ? WHERE challenge_id = ? AND used_at IS NULL'),
      purge: db.prepare('DELETE FROM sign_in_challenges WHERE magic_expires_at < ? AND code_expires_at < ?'),
    };
  }

  create(input: NewChallenge): void {
    this.stmt.insert.run(newId('chl'), input.email, input.codeHash, input.magicTokenHash, input.codeExpiresAt, input.magicExpiresAt, input.now);
  }

  /** Only the newest e-mail's code counts; asking again replaces the earlier code. */
  latestFor(email: string): ChallengeRow | null {
    return (this.stmt.latestForEmail.get(email) as ChallengeRow | undefined) ?? null;
  }

  findByMagicHash(hash: string): ChallengeRow | null {
    return (this.stmt.byMagicHash.get(hash) as ChallengeRow | undefined) ?? null;
  }

  countFailure(challengeId: string): void {
    this.stmt.countFailure.run(challengeId);
  }

  /** True when this call used it; false when someone else did first. */
  markUsed(challengeId: string, now: string): boolean {
    return this.stmt.markUsed.run(now, challengeId).changes === 1;
  }

  purgeExpired(now: string): void {
    this.stmt.purge.run(now, now);
  }
}
