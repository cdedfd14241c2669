import { generateSecret, generateURI, verifySync } from 'otplib';
import { randomBytes } from 'node:crypto';
import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, conflict } from '../../infra/errors.js';
import { hashSecret } from '../../infra/secrets.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import type { UserRow } from '../accounts/users-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { MfaRepository } from './mfa-repository.js';

const ISSUER = 'Zobrin';
const PERIOD_SECONDS = 30;
/** One step either side of now: clocks drift and people type slowly. */
const TOLERANCE_SECONDS = PERIOD_SECONDS;
const RECOVERY_CODE_COUNT = 10;

/** A recovery code as shown: two groups of five lower-case letters and digits, e.g. "k3f9q-2mz7w". */
function newRecoveryCode(): string {
  const alphabet = 'abcdefghjkmnpqrstuvwxyz23456789';
  const bytes = randomBytes(10);
  const chars = [...bytes].map((byte) => alphabet[byte % alphabet.length]);
  return `${chars.slice(0, 5).join('')}-${chars.slice(5).join('')}`;
}

const normaliseRecoveryCode = (code: string) => code.trim().toLowerCase();

export interface MfaServiceDeps {
  db: Db;
  clock: Clock;
  mfa: MfaRepository;
  audit: AuditRepository;
}

/** Two-factor sign-in with an authenticator app (TOTP) and single-use recovery codes. */
export class MfaService {
  constructor(private readonly deps: MfaServiceDeps) {}

  private epoch(): number {
    return Math.floor(this.deps.clock.now() / 1000);
  }

  isEnabled(userId: string): boolean {
    return this.deps.mfa.isEnabled(userId);
  }

  startEnrolment(user: UserRow): { secret: string; otpauth_url: string } {
    if (this.isEnabled(user.user_id)) throw conflict('MFA_ALREADY_ENABLED', 'Two-factor authentication is already on');
    const secret = generateSecret();
    this.deps.mfa.startEnrolment(user.user_id, secret);
    return { secret, otpauth_url: generateURI({ issuer: ISSUER, label: user.email, secret }) };
  }

  /** Confirms enrolment with a first code; answers the recovery codes, shown this once. */
  verifyEnrolment(user: UserRow, member: MemberRow, code: string): string[] {
    const row = this.deps.mfa.find(user.user_id);
    if (!row?.pending_secret) throw badRequest('Start two-factor setup first');
    const step = this.matchingStep(row.pending_secret, code, null);
    if (step === null) throw new ApiError(400, 'INVALID_MFA_CODE', 'Invalid code — try again');
    const codes = Array.from({ length: RECOVERY_CODE_COUNT }, newRecoveryCode);
    const now = isoAt(this.deps.clock.now());
    this.deps.db.transaction(() => {
      this.deps.mfa.enable(user.user_id, step, codes.map(hashSecret), now);
      this.deps.audit.record({ workspaceId: member.workspace_id, actorId: member.actor_id, action: 'enable', entityType: 'mfa', entityId: user.user_id }, now);
    })();
    return codes;
  }

  disable(user: UserRow, member: MemberRow, code: string): void {
    if (!this.isEnabled(user.user_id)) throw badRequest('Two-factor authentication is not on');
    const now = isoAt(this.deps.clock.now());
    const done = this.deps.db.transaction(() => {
      if (!this.checkSecondFactor(user.user_id, code)) return false;
      this.deps.mfa.disable(user.user_id);
      this.deps.audit.record({ workspaceId: member.workspace_id, actorId: member.actor_id, action: 'disable', entityType: 'mfa', entityId: user.user_id }, now);
      return true;
    })();
    if (!done) throw new ApiError(400, 'INVALID_MFA_CODE', 'Invalid code');
  }

  /**
   * Accepts a current authenticator code (one step either side, each step once) or an unused recovery
   * code, which is then spent.
   */
  checkSecondFactor(userId: string, code: string): boolean {
    const row = this.deps.mfa.find(userId);
    if (!row?.secret || !row.enabled_at) return false;
    const typed = code.replace(/\s+/g, '');
    if (/^\d{6}$/.test(typed)) {
      const step = this.matchingStep(row.secret, typed, row.last_step);
      return step !== null && this.deps.mfa.useStep(userId, step);
    }
    return this.deps.mfa.useRecoveryCode(userId, hashSecret(normaliseRecoveryCode(typed)), isoAt(this.deps.clock.now()));
  }

  private matchingStep(secret: string, code: string, lastStep: number | null): number | null {
    if (!/^\d{6}$/.test(code)) return null;
    const result = verifySync({
      secret,
      token: code,
      epoch: this.epoch(),
      epochTolerance: TOLERANCE_SECONDS,
      ...(lastStep !== null ? { afterTimeStep: lastStep } : {}),
    });
    // TOTP results carry the matched time step (HOTP ones a counter); this service only verifies TOTP.
    return result.valid && 'timeStep' in result ? result.timeStep : null;
  }
}
