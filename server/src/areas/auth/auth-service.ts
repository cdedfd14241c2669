import type { ServerConfig } from '../../infra/config.js';
import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { ApiError, badRequest, rateLimited, unauthorized } from '../../infra/errors.js';
import type { RateLimiter } from '../../infra/rate-limiter.js';
import { hashSecret, newSixDigitCode, newToken, sameHash } from '../../infra/secrets.js';
import type { Db } from '../../infra/database.js';
import type { UserRow, UsersRepository } from '../accounts/users-repository.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import type { ApiTokensRepository } from '../security/api-tokens-repository.js';
import type { MfaRepository } from '../security/mfa-repository.js';
import type { MfaService } from '../security/mfa-service.js';
import { API_TOKEN_PREFIX } from '../security/security-service.js';
import type { InvitesRepository } from '../invites/invites-repository.js';
import type { Mailer } from '../mail/mailer.js';
import type { WorkspaceService } from '../workspaces/workspace-service.js';
import type { MemberRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import type { ChallengesRepository } from './challenges-repository.js';
import type { SignInFailuresRepository } from './sign-in-failures-repository.js';
import type { AccessGrant, OneTimeKind, TokensRepository } from './tokens-repository.js';

export interface Device {
  type: string;
  name: string | null;
}

export interface TokenAnswer {
  access_token: string;
  refresh_token: string;
  token_type: 'Bearer';
  expires_in: number;
  actor_id: string;
  workspace_id: string;
}

export interface SelectionAnswer {
  workspace_selection_token: string;
  workspaces: { workspace_id: string; name: string; role: string }[];
}

/** The first factor passed; the second (authenticator or recovery code) is asked with this token. */
export interface MfaAnswer {
  mfa_required: true;
  mfa_token: string;
}

export type SignInAnswer = TokenAnswer | SelectionAnswer | MfaAnswer;

/** How long a just-rotated refresh token still answers a concurrent refresh of the same sign-in. */
export const REFRESH_REUSE_GRACE_MS = 30_000;

/** The longest wait between code checks for a requester that keeps guessing an address. */
const MAX_CODE_BACKOFF_MS = 15 * 60 * 1000;

const INVALID_CODE = 'Invalid or expired code. Please request a new one.';
const INVALID_LINK = 'This sign-in link is invalid or has expired. Please request a new one.';
const INVALID_HANDOFF = 'This hand-off code is invalid or has expired.';
const INVALID_MFA_SIGN_IN = 'This sign-in has expired. Please sign in again.';
/** How long the second step of a sign-in may wait, and how many wrong codes it takes. */
const MFA_CHALLENGE_TTL_SECONDS = 10 * 60;
const MFA_MAX_ATTEMPTS = 5;

export interface AuthServiceDeps {
  db: Db;
  config: ServerConfig;
  clock: Clock;
  users: UsersRepository;
  workspaces: WorkspacesRepository;
  workspaceService: WorkspaceService;
  invites: InvitesRepository;
  challenges: ChallengesRepository;
  tokens: TokensRepository;
  failures: SignInFailuresRepository;
  mailer: Mailer;
  limits: SignInLimits;
  mfa: MfaRepository;
  mfaService: MfaService;
  apiTokens: ApiTokensRepository;
  audit: AuditRepository;
}

/** The persisted limits of sign-in: code requests and code checks. */
export interface SignInLimits {
  codeRequestsByRequester: RateLimiter;
  codeRequestsByAddressAndRequester: RateLimiter;
  codeRequestsByAddress: RateLimiter;
  codeChecksByRequester: RateLimiter;
}

/** Sign-in by e-mailed code or magic link, hand-offs, token issue, rotation and revocation. */
export class AuthService {
  constructor(private readonly deps: AuthServiceDeps) {}

  private now(): number {
    return this.deps.clock.now();
  }

  private at(offsetSeconds = 0): string {
    return isoAt(this.now() + offsetSeconds * 1000);
  }

  /**
   * Mails a code and a magic link. Limits apply by requester first, then per address and requester, and
   * only then per address (a higher cap that guards the mailbox), so a stranger cannot use up the
   * owner's requests.
   */
  async requestSignIn(rawEmail: string, requester: string): Promise<void> {
    const email = normaliseEmail(rawEmail);
    const { limits, config } = this.deps;
    const allowed =
      limits.codeRequestsByRequester.tryAcquire(requester) &&
      limits.codeRequestsByAddressAndRequester.tryAcquire(`${email} ${requester}`) &&
      limits.codeRequestsByAddress.tryAcquire(email);
    if (!allowed) throw rateLimited();
    const code = newSixDigitCode();
    const magicToken = newToken('zml');
    this.deps.challenges.create({
      email,
      codeHash: hashSecret(code),
      magicTokenHash: hashSecret(magicToken),
      codeExpiresAt: this.at(config.signInCodeTtlSeconds),
      magicExpiresAt: this.at(config.magicLinkTtlSeconds),
      now: this.at(),
    });
    const link = `${config.webOrigin}/auth/verify?token=${encodeURIComponent(magicToken)}`;
    const minutes = Math.round(config.signInCodeTtlSeconds / 60);
    await this.deps.mailer.send({
      to: email,
      subject: `Your Zobrin sign-in code: ${code}`,
      text:
        `Your sign-in code is ${code}. It expires in ${minutes} minutes.\n\n` +
        `Or sign in with this link:\n${link}\n\n` +
        'If you did not ask to sign in, you can ignore this e-mail.',
    });
  }

  /**
   * Checks a typed code against every live code of the address. A wrong code counts against each of
   * them for this requester only (five and that requester may no longer try them), and against the
   * address: past the same number, a requester that has guessed wrong before waits an exponentially
   * growing time between tries, while a requester with a clean record is never held back.
   */
  verifyCode(rawEmail: string, code: string, device: Device, requester: string): SignInAnswer {
    const email = normaliseEmail(rawEmail);
    const { challenges, failures, limits, config } = this.deps;
    if (!limits.codeChecksByRequester.tryAcquire(requester)) throw rateLimited();
    const now = this.now();
    const windowStart = now - config.rateLimitWindowSeconds * 1000;
    const address = failures.ofAddressSince(email, windowStart);
    if (address.count >= config.signInCodeMaxAttempts && address.lastMs !== null && failures.hasFailedSince(email, requester, windowStart)) {
      const waitMs = Math.min(MAX_CODE_BACKOFF_MS, 1000 * 2 ** (address.count - config.signInCodeMaxAttempts)) - (now - address.lastMs);
      if (waitMs > 0) {
        throw new ApiError(429, 'RATE_LIMITED', `Too many wrong codes for this address. Try again in ${Math.ceil(waitMs / 1000)} seconds.`);
      }
    }
    const live = challenges.liveFor(email, this.at());
    if (live.length === 0) {
      const latest = challenges.latestFor(email);
      throw badRequest(latest && !latest.used_at ? 'This code has expired. Please request a new one.' : INVALID_CODE);
    }
    const open = live.filter((challenge) => failures.countOnChallengeBy(challenge.challenge_id, requester) < config.signInCodeMaxAttempts);
    if (open.length === 0) throw badRequest('Too many wrong attempts. Please request a new code.');
    const typed = hashSecret(code);
    const match = open.find((challenge) => sameHash(challenge.code_hash, typed));
    if (!match) {
      for (const challenge of open) failures.record(email, requester, challenge.challenge_id, now);
      throw badRequest(INVALID_CODE);
    }
    if (!challenges.markUsed(match.challenge_id, this.at())) throw badRequest(INVALID_CODE);
    challenges.useAllFor(email, this.at());
    return this.signInByEmail(email, device);
  }

  verifyMagicLink(token: string, device: Device): SignInAnswer {
    const challenge = this.deps.challenges.findByMagicHash(hashSecret(token));
    if (!challenge || challenge.used_at) throw badRequest(INVALID_LINK);
    if (challenge.magic_expires_at <= this.at()) throw badRequest('This sign-in link has expired. Please request a new one.');
    if (!this.deps.challenges.markUsed(challenge.challenge_id, this.at())) throw badRequest(INVALID_LINK);
    return this.signInByEmail(challenge.email, device);
  }

  /**
   * Finds or creates the account. An account without a workspace gets its own, unless an invitation waits
   * for it (then it signs in without one and is sent to the invitation).
   */
  private signInByEmail(email: string, device: Device): SignInAnswer {
    const { db, users, workspaces, workspaceService, invites } = this.deps;
    const now = this.at();
    const user = db.transaction(() => {
      const account = users.findByEmail(email) ?? users.create(email, displayNameFrom(email), now);
      if (workspaces.membershipsOf(account.user_id).length === 0 && !invites.findPendingFor(email)) {
        workspaceService.createOwnWorkspace(account, now);
      }
      return account;
    })();
    const memberships = workspaces.membershipsOf(user.user_id);
    if (memberships.length > 1 && this.deps.config.workspaceChoice === 'ask') {
      const selectionToken = this.issueOneTimeCode('workspace_selection', user.user_id, null, null, this.deps.config.selectionTokenTtlSeconds);
      return {
        workspace_selection_token: selectionToken,
        workspaces: memberships.map(({ workspace_id, name, role }) => ({ workspace_id, name, role })),
      };
    }
    const chosen = memberships.find((m) => m.workspace_id === user.last_workspace_id) ?? memberships[0];
    const member = chosen ? workspaces.findMemberByActor(chosen.actor_id) : null;
    return this.completeSignIn(user, member, device, 'workspace');
  }

  /**
   * The end of every sign-in path: with two-factor on, tokens wait for the second step; else they are
   * issued and the sign-in is audited.
   */
  private completeSignIn(user: UserRow, member: MemberRow | null, device: Device, scope: string): TokenAnswer | MfaAnswer {
    if (this.deps.mfaService.isEnabled(user.user_id)) {
      const mfaToken = newToken('zmf');
      this.deps.mfa.addChallenge(
        { token_hash: hashSecret(mfaToken), user_id: user.user_id, actor_id: member?.actor_id ?? null, device_type: device.type, device_name: device.name, scope, expires_at: this.at(MFA_CHALLENGE_TTL_SECONDS) },
        this.at(),
      );
      return { mfa_required: true, mfa_token: mfaToken };
    }
    return this.deps.db.transaction(() => {
      const answer = this.issueTokens(user, member, device, scope);
      if (member) {
        this.deps.audit.record(
          { workspaceId: member.workspace_id, actorId: member.actor_id, action: 'login', entityType: 'team_member', entityId: member.actor_id, metadata: { device_type: device.type, device_name: device.name } },
          this.at(),
        );
      }
      return answer;
    })();
  }

  /**
   * The second step of a sign-in: an authenticator or recovery code. Wrong codes count against the
   * sign-in (five end it) and against the requester, like e-mailed codes.
   */
  verifySecondFactor(mfaToken: string, code: string, requester: string): TokenAnswer {
    const { mfa, mfaService, users, workspaces, limits } = this.deps;
    if (!limits.codeChecksByRequester.tryAcquire(requester)) throw rateLimited();
    const hash = hashSecret(mfaToken);
    const challenge = mfa.findChallenge(hash);
    if (!challenge || challenge.used_at || challenge.expires_at <= this.at()) throw badRequest(INVALID_MFA_SIGN_IN);
    if (challenge.failed_attempts >= MFA_MAX_ATTEMPTS) throw badRequest('Too many wrong codes. Please sign in again.');
    const user = users.find(challenge.user_id);
    if (!user) throw badRequest(INVALID_MFA_SIGN_IN);
    if (!mfaService.checkSecondFactor(user.user_id, code)) {
      mfa.failChallenge(hash);
      throw new ApiError(400, 'INVALID_MFA_CODE', 'Invalid code — try again');
    }
    if (!mfa.useChallenge(hash, this.at())) throw badRequest(INVALID_MFA_SIGN_IN);
    const member = challenge.actor_id ? workspaces.findMemberByActor(challenge.actor_id) : null;
    return this.deps.db.transaction(() => {
      const answer = this.issueTokens(user, member, { type: challenge.device_type, name: challenge.device_name }, challenge.scope);
      if (member) {
        this.deps.audit.record(
          { workspaceId: member.workspace_id, actorId: member.actor_id, action: 'login', entityType: 'team_member', entityId: member.actor_id, metadata: { device_type: challenge.device_type, device_name: challenge.device_name, second_factor: true } },
          this.at(),
        );
      }
      return answer;
    })();
  }

  /** Starts a new token family for the user in the member's workspace (or none while an invite waits). */
  issueTokens(user: UserRow, member: MemberRow | null, device: Device, scope: string): TokenAnswer {
    const { tokens, users, db } = this.deps;
    return db.transaction(() => {
      const family = tokens.createFamily({
        userId: user.user_id,
        workspaceId: member?.workspace_id ?? null,
        actorId: member?.actor_id ?? null,
        deviceType: device.type,
        deviceName: device.name,
        scope,
        now: this.at(),
      });
      if (member) users.rememberWorkspace(user.user_id, member.workspace_id);
      return this.addTokenPair(family.family_id, family.actor_id, family.workspace_id);
    })();
  }

  private addTokenPair(familyId: string, actorId: string | null, workspaceId: string | null): TokenAnswer {
    const { config, tokens } = this.deps;
    const accessToken = newToken('zat');
    const refreshToken = newToken('zrt');
    tokens.addAccessToken(familyId, hashSecret(accessToken), this.at(config.accessTokenTtlSeconds));
    tokens.addRefreshToken(familyId, hashSecret(refreshToken), this.at(config.refreshTokenTtlSeconds), this.at());
    return {
      access_token: accessToken,
      refresh_token: refreshToken,
      token_type: 'Bearer',
      expires_in: config.accessTokenTtlSeconds,
      actor_id: actorId ?? '',
      workspace_id: workspaceId ?? '',
    };
  }

  /**
   * Rotates a refresh token. Windows that share a sign-in may refresh the same token at once: within a
   * short grace window after its rotation the token answers a fresh pair of the same sign-in. Presented
   * again later, it is taken for a stolen copy and revokes its whole family.
   */
  refresh(refreshToken: string): TokenAnswer {
    const { tokens, db, workspaces } = this.deps;
    const hash = hashSecret(refreshToken);
    // The transaction returns its refusal instead of throwing, so a revocation it made is kept.
    const outcome = db.transaction((): TokenAnswer | ApiError => {
      const row = tokens.findRefreshToken(hash);
      const family = row ? tokens.findFamily(row.family_id) : null;
      if (!row || !family || family.revoked_at) return unauthorized('Refresh token is not valid');
      const concurrent = row.rotated_at !== null && this.now() - Date.parse(row.rotated_at) <= REFRESH_REUSE_GRACE_MS;
      if (!concurrent && !tokens.markRotated(hash, this.at())) {
        tokens.revokeFamily(family.family_id, this.at());
        return new ApiError(401, 'TOKEN_REUSED', 'Refresh token was already used; this sign-in has been ended');
      }
      if (row.expires_at <= this.at()) return unauthorized('Refresh token has expired');
      if (family.actor_id && !workspaces.findMemberByActor(family.actor_id)) {
        tokens.revokeFamily(family.family_id, this.at());
        return unauthorized('This account is no longer a member of the workspace');
      }
      tokens.touchFamily(family.family_id, this.at());
      return this.addTokenPair(family.family_id, family.actor_id, family.workspace_id);
    })();
    if (outcome instanceof ApiError) throw outcome;
    return outcome;
  }

  /** Ends the sign-in a refresh token belongs to. Unknown tokens are ignored: the caller is signing out. */
  revoke(refreshToken: string): void {
    const { tokens, audit, db } = this.deps;
    const row = tokens.findRefreshToken(hashSecret(refreshToken));
    const family = row ? tokens.findFamily(row.family_id) : null;
    if (!family || family.revoked_at) return;
    db.transaction(() => {
      tokens.revokeFamily(family.family_id, this.at());
      if (family.workspace_id && family.actor_id) {
        audit.record(
          { workspaceId: family.workspace_id, actorId: family.actor_id, action: 'logout', entityType: 'team_member', entityId: family.actor_id, metadata: { device_type: family.device_type, device_name: family.device_name } },
          this.at(),
        );
      }
    })();
  }

  /** The grant of a bearer token: a short-lived access token, or a long-lived API token. */
  grantFor(bearer: string): AccessGrant | null {
    return this.accessFor(bearer)?.grant ?? null;
  }

  /**
   * The grant of a bearer token and when it lapses; an API token tells no lapse (null), as each use of it is
   * recorded and must reach the database.
   */
  accessFor(bearer: string): { grant: AccessGrant; expiresAt: string | null } | null {
    if (bearer.startsWith(`${API_TOKEN_PREFIX}_`)) {
      const grant = this.deps.apiTokens.grantFor(hashSecret(bearer), this.at());
      return grant ? { grant, expiresAt: null } : null;
    }
    return this.deps.tokens.findAccess(hashSecret(bearer), this.at());
  }

  /** A one-time code that another device exchanges for its own tokens in the caller's workspace. */
  createHandoff(kind: 'web' | 'desktop' | 'cli', grant: AccessGrant, scope: string | null): string {
    if (grant.scope !== 'workspace') throw new ApiError(403, 'FORBIDDEN', 'This token cannot hand off a sign-in');
    return this.issueOneTimeCode(kind, grant.user_id, grant.workspace_id, scope, this.deps.config.handoffTtlSeconds);
  }

  exchangeHandoff(kind: 'web' | 'desktop' | 'cli', code: string, device: Device): TokenAnswer | MfaAnswer {
    const row = this.useOneTimeCode(kind, code, INVALID_HANDOFF);
    const user = this.deps.users.find(row.user_id);
    if (!user) throw badRequest(INVALID_HANDOFF);
    const member = row.workspace_id ? this.deps.workspaces.findMember(row.workspace_id, user.user_id) : null;
    return this.completeSignIn(user, member, device, row.scope === 'report_only' ? 'report_only' : 'workspace');
  }

  selectWorkspace(selectionToken: string, workspaceId: string, device: Device): TokenAnswer | MfaAnswer {
    const row = this.useOneTimeCode('workspace_selection', selectionToken, 'This workspace choice has expired. Please sign in again.');
    const user = this.deps.users.find(row.user_id);
    const member = user ? this.deps.workspaces.findMember(workspaceId, user.user_id) : null;
    if (!user || !member) throw new ApiError(404, 'WORKSPACE_NOT_FOUND', 'Workspace not found');
    return this.completeSignIn(user, member, device, 'workspace');
  }

  switchWorkspace(grant: AccessGrant, workspaceId: string, device: Device): TokenAnswer {
    return this.tokensForWorkspace(grant.user_id, workspaceId, device);
  }

  private tokensForWorkspace(userId: string, workspaceId: string, device: Device): TokenAnswer {
    const user = this.deps.users.find(userId);
    const member = user ? this.deps.workspaces.findMember(workspaceId, user.user_id) : null;
    if (!user || !member) throw new ApiError(404, 'WORKSPACE_NOT_FOUND', 'Workspace not found');
    return this.issueTokens(user, member, device, 'workspace');
  }

  private issueOneTimeCode(kind: OneTimeKind, userId: string, workspaceId: string | null, scope: string | null, ttlSeconds: number): string {
    const code = newToken(kind === 'workspace_selection' ? 'zws' : 'zho');
    this.deps.tokens.addOneTimeCode(
      { code_hash: hashSecret(code), kind, user_id: userId, workspace_id: workspaceId, scope, expires_at: this.at(ttlSeconds) },
      this.at(),
    );
    return code;
  }

  private useOneTimeCode(kind: OneTimeKind, code: string, invalidMessage: string) {
    const hash = hashSecret(code);
    const row = this.deps.tokens.findOneTimeCode(hash, kind);
    if (!row || row.used_at) throw badRequest(invalidMessage);
    if (row.expires_at <= this.at()) throw badRequest('This code has expired. Please start again.');
    if (!this.deps.tokens.useOneTimeCode(hash, this.at())) throw badRequest(invalidMessage);
    return row;
  }

  purgeExpired(): void {
    this.deps.challenges.purgeExpired(this.at());
    this.deps.failures.purgeBefore(this.now() - this.deps.config.rateLimitWindowSeconds * 1000);
    this.deps.tokens.purgeExpired(this.at());
    this.deps.mfa.purgeExpired(this.at());
  }
}

export function normaliseEmail(email: string): string {
  return email.trim().toLowerCase();
}

function displayNameFrom(email: string): string {
  const local = email.split('@')[0] ?? email;
  const words = local.split(/[._+-]+/).filter(Boolean);
  const name = words.map((word) => word.charAt(0).toUpperCase() + word.slice(1)).join(' ');
  return name || email;
}
