import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, rateLimited } from '../../infra/errors.js';
import type { RateLimiter } from '../../infra/rate-limiter.js';
import { hashSecret, newId, newSixDigitCode, sameHash } from '../../infra/secrets.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import { normaliseEmail } from '../auth/auth-service.js';
import type { Mailer } from '../mail/mailer.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { UserRow, UsersRepository } from './users-repository.js';

const CODE_TTL_MS = 15 * 60 * 1000;
const MAX_ATTEMPTS = 5;
const NO_PROOF = 'Enter the code we e-mailed to the other address.';
const WRONG_CODE = 'That code is not right, or it has expired. Ask for a new one.';

interface MergeRequestRow {
  request_id: string;
  secondary_user_id: string;
  code_hash: string;
  failed_attempts: number;
  expires_at: string;
}

export interface AccountMergeDeps {
  db: Db;
  clock: Clock;
  users: UsersRepository;
  mailer: Mailer;
  audit: AuditRepository;
  requestsByUser: RateLimiter;
}

/**
 * Merges a second account into the caller's. The other address must prove it is the caller's too: a code
 * is mailed there and must come back before anything moves. The merge itself is one transaction.
 */
export class AccountMergeService {
  private readonly stmt;

  constructor(private readonly deps: AccountMergeDeps) {
    const { db } = deps;
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO account_merge_requests (request_id, user_id, secondary_user_id, code_hash, expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?)',
      ),
      latest: db.prepare(
        'SELECT * FROM account_merge_requests WHERE user_id = ? AND secondary_user_id = ? AND used_at IS NULL ORDER BY created_at DESC LIMIT 1',
      ),
      fail: db.prepare('UPDATE account_merge_requests SET failed_attempts = failed_attempts + 1 WHERE request_id = ?'),
      use: db.prepare('UPDATE account_merge_requests SET used_at = ? WHERE request_id = ? AND used_at IS NULL'),
      sharedWorkspaces: db.prepare(
        `SELECT s.actor_id AS secondary_actor, p.actor_id AS primary_actor FROM members s
           JOIN members p ON p.workspace_id = s.workspace_id AND p.user_id = ?
          WHERE s.user_id = ?`,
      ),
      moveSessions: db.prepare("UPDATE sessions SET actor_id = ? WHERE actor_id = ? AND state NOT IN ('active', 'paused')"),
      movePlate: db.prepare('UPDATE plate_items SET actor_id = ? WHERE actor_id = ?'),
      moveGoals: db.prepare('UPDATE goals SET created_by_actor_id = ? WHERE created_by_actor_id = ?'),
      moveProjects: db.prepare('UPDATE projects SET created_by_actor_id = ? WHERE created_by_actor_id = ?'),
      moveTasks: db.prepare('UPDATE tasks SET created_by_actor_id = ? WHERE created_by_actor_id = ?'),
      retireActor: db.prepare('UPDATE members SET is_active = 0, deactivated_at = ? WHERE actor_id = ?'),
      moveMemberships: db.prepare(
        'UPDATE members SET user_id = ? WHERE user_id = ? AND workspace_id NOT IN (SELECT workspace_id FROM members WHERE user_id = ?)',
      ),
      endSignIns: db.prepare('UPDATE token_families SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL'),
      dropAccess: db.prepare('DELETE FROM access_tokens WHERE family_id IN (SELECT family_id FROM token_families WHERE user_id = ?)'),
    };
  }

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  private secondaryOf(user: UserRow, rawEmail: string): UserRow {
    const email = normaliseEmail(rawEmail);
    const secondary = this.deps.users.findByEmail(email);
    if (email === user.email) throw badRequest('That is the address of this account');
    // The same answer whether or not the address has an account, so the form cannot probe for accounts.
    if (!secondary) throw new ApiError(400, 'MERGE_NOT_POSSIBLE', 'Failed to merge accounts. Please check the email and try again.');
    return secondary;
  }

  /** Mails a six-digit code to the secondary address. */
  async requestCode(user: UserRow, rawEmail: string): Promise<void> {
    if (!this.deps.requestsByUser.tryAcquire(user.user_id)) throw rateLimited();
    const email = normaliseEmail(rawEmail);
    const secondary = this.deps.users.findByEmail(email);
    // An address without an account gets no mail, and the caller learns nothing about it.
    if (!secondary || secondary.user_id === user.user_id) return;
    const code = newSixDigitCode();
    this.stmt.insert.run(newId('mrg'), user.user_id, secondary.user_id, hashSecret(code), isoAt(this.deps.clock.now() + CODE_TTL_MS), this.now());
    await this.deps.mailer.send({
      to: secondary.email,
      subject: `Your Zobrin account merge code: ${code}`,
      text:
        `${user.display_name} (${user.email}) asked to merge this account into theirs. Your code is ${code}. It expires in 15 minutes.\n\n` +
        'If this was not you, ignore this e-mail: nothing moves without the code.',
    });
  }

  /** Runs the merge once the mailed code matches; sessions, plate, goals, projects and tasks move over. */
  merge(user: UserRow, member: MemberRow, rawEmail: string, code: string | undefined): void {
    const secondary = this.secondaryOf(user, rawEmail);
    if (!code) throw new ApiError(400, 'MERGE_CODE_REQUIRED', NO_PROOF);
    const request = this.stmt.latest.get(user.user_id, secondary.user_id) as MergeRequestRow | undefined;
    if (!request || request.expires_at <= this.now() || request.failed_attempts >= MAX_ATTEMPTS) throw new ApiError(400, 'MERGE_CODE_INVALID', WRONG_CODE);
    if (!sameHash(request.code_hash, hashSecret(code))) {
      this.stmt.fail.run(request.request_id);
      throw new ApiError(400, 'MERGE_CODE_INVALID', WRONG_CODE);
    }
    const now = this.now();
    this.deps.db.transaction(() => {
      if (this.stmt.use.run(now, request.request_id).changes !== 1) throw new ApiError(400, 'MERGE_CODE_INVALID', WRONG_CODE);
      const shared = this.stmt.sharedWorkspaces.all(user.user_id, secondary.user_id) as { secondary_actor: string; primary_actor: string }[];
      for (const { secondary_actor: from, primary_actor: to } of shared) {
        for (const move of [this.stmt.moveSessions, this.stmt.movePlate, this.stmt.moveGoals, this.stmt.moveProjects, this.stmt.moveTasks]) move.run(to, from);
        this.stmt.retireActor.run(now, from);
      }
      this.stmt.moveMemberships.run(user.user_id, secondary.user_id, user.user_id);
      this.stmt.dropAccess.run(secondary.user_id);
      this.stmt.endSignIns.run(now, secondary.user_id);
      this.deps.audit.record(
        { workspaceId: member.workspace_id, actorId: member.actor_id, action: 'update', entityType: 'team_member', entityId: member.actor_id, metadata: { merged_account: secondary.email } },
        now,
      );
    })();
  }
}
