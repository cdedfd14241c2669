import { type Clock, isoAt } from '../../infra/clock.js';
import { ApiError, unauthorized } from '../../infra/errors.js';
import { hashSecret, newToken } from '../../infra/secrets.js';
import type { UserRow, UsersRepository } from '../accounts/users-repository.js';
import type { AccessGrant } from '../auth/tokens-repository.js';
import type { OperatorSessionsRepository } from './operator-sessions-repository.js';

/** How long a console session lasts once a passkey opened it. */
export const OPERATOR_SESSION_MS = 8 * 60 * 60 * 1000;

export const OPERATOR_SESSION_HEADER = 'x-admin-session-token';

export interface Operator {
  user_id: string;
  email: string;
  display_name: string;
}

interface AccessDeps {
  clock: Clock;
  users: UsersRepository;
  sessions: OperatorSessionsRepository;
  operatorEmails: string[];
}

export const noOperatorSession = () => new ApiError(401, 'NO_ADMIN_SESSION', 'No admin session — tap your passkey to sign in');

/**
 * Who may use the operator console: a signed-in user whose e-mail the server's operator setting lists, holding a
 * console session that a passkey opened on the same sign-in.
 */
export class OperatorAccess {
  constructor(private readonly deps: AccessDeps) {}

  /** The signed-in user as an operator; 403 with what to set when the e-mail is not listed. */
  operatorOf(grant: AccessGrant): Operator {
    const user = this.deps.users.find(grant.user_id);
    if (!user) throw unauthorized('This sign-in no longer has an account');
    if (!this.deps.operatorEmails.includes(user.email.toLowerCase())) {
      throw new ApiError(
        403,
        'NOT_OPERATOR',
        `${user.email} is not an operator of this server. An operator is listed in the server setting ZOBRIN_SERVER_OPERATOR_EMAILS; add the address there and restart the server.`,
      );
    }
    return operatorFrom(user);
  }

  /** Opens a console session for the operator on this sign-in; the token is answered once and kept only as a hash. */
  openSession(operator: Operator, grant: AccessGrant): { token: string; expires_at: string } {
    const token = newToken('zos');
    const now = this.deps.clock.now();
    const expiresAt = isoAt(now + OPERATOR_SESSION_MS);
    this.deps.sessions.insert(hashSecret(token), operator.user_id, grant.family_id, isoAt(now), expiresAt);
    return { token, expires_at: expiresAt };
  }

  /** Checks the console session the request carries against the bearer's sign-in. */
  requireSession(grant: AccessGrant, token: string | undefined): void {
    if (!token) throw noOperatorSession();
    const session = this.deps.sessions.find(hashSecret(token));
    const now = isoAt(this.deps.clock.now());
    if (!session || session.ended_at || session.expires_at <= now || session.user_id !== grant.user_id || session.family_id !== grant.family_id) {
      throw new ApiError(401, 'ADMIN_SESSION_INVALID', 'Your admin session has ended — tap your passkey to sign in again');
    }
  }

  endSession(token: string): void {
    this.deps.sessions.end(hashSecret(token), isoAt(this.deps.clock.now()));
  }
}

function operatorFrom(user: UserRow): Operator {
  return { user_id: user.user_id, email: user.email, display_name: user.display_name };
}
