import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ChallengeRow {
  challenge_id: string;
  email: string;
  code_hash: string;
  magic_token_hash: string;
  code_expires_at: string;
  magic_expires_at: string;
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

/** The most codes of one address that are tried against a typed code. */
const LIVE_CODES_LIMIT = 10;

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
      liveForEmail: db.prepare(
        'SELECT * FROM sign_in_challenges WHERE email = ? AND used_at IS NULL AND code_expires_at > ? ' +
          `ORDER BY created_at DESC, rowid DESC LIMIT ${LIVE_CODES_LIMIT}`,
      ),
      byMagicHash: db.prepare('SELECT * FROM sign_in_challenges WHERE magic_token_hash = ?'),
      markUsed: db.prepare('UPDATE sign_in_challenges SET used_at = ? WHERE challenge_id = ? AND used_at IS NULL'),
      useAllForEmail: db.prepare('UPDATE sign_in_challenges SET used_at = ? WHERE email = ? AND used_at IS NULL'),
      purge: db.prepare('DELETE FROM sign_in_challenges WHERE magic_expires_at < ? AND code_expires_at < ?'),
    };
  }

  create(input: NewChallenge): void {
    this.stmt.insert.run(newId('chl'), input.email, input.codeHash, input.magicTokenHash, input.codeExpiresAt, input.magicExpiresAt, input.now);
  }

  latestFor(email: string): ChallengeRow | null {
    return (this.stmt.latestForEmail.get(email) as ChallengeRow | undefined) ?? null;
  }

  /** The address's unused codes that have not expired, newest first: asking again keeps earlier codes valid. */
  liveFor(email: string, now: string): ChallengeRow[] {
    return this.stmt.liveForEmail.all(email, now) as ChallengeRow[];
  }

  findByMagicHash(hash: string): ChallengeRow | null {
    return (this.stmt.byMagicHash.get(hash) as ChallengeRow | undefined) ?? null;
  }

  /** True when this call used it; false when someone else did first. */
  markUsed(challengeId: string, now: string): boolean {
    return this.stmt.markUsed.run(now, challengeId).changes === 1;
  }

  /** A sign-in spends every other outstanding code of the address too. */
  useAllFor(email: string, now: string): void {
    this.stmt.useAllForEmail.run(now, email);
  }

  purgeExpired(now: string): void {
    this.stmt.purge.run(now, now);
  }
}
