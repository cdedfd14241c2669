import {
  type AuthenticationResponseJSON,
  type AuthenticatorTransport,
  generateAuthenticationOptions,
  generateRegistrationOptions,
  type RegistrationResponseJSON,
  verifyAuthenticationResponse,
  verifyRegistrationResponse,
} from '@simplewebauthn/server';
import { type Clock, isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, conflict } from '../../infra/errors.js';
import type { AccessGrant } from '../auth/tokens-repository.js';
import type { Operator, OperatorAccess } from './operator-access.js';
import type { OperatorAuditRepository } from './operator-audit-repository.js';
import type { CeremonyPurpose, PasskeysRepository } from './passkeys-repository.js';

/** A ceremony's challenge is good for five minutes and one use. */
export const CHALLENGE_TTL_MS = 5 * 60 * 1000;

interface CeremonyDeps {
  db: Db;
  clock: Clock;
  passkeys: PasskeysRepository;
  access: OperatorAccess;
  audit: OperatorAuditRepository;
  /** The web client's public origin: the relying party is its host name, and ceremonies must come from it. */
  webOrigin: string;
}

const ceremonyFailed = (message: string) => new ApiError(400, 'PASSKEY_REJECTED', message);

/** Registering an operator's passkey and signing in with one; the checks are the WebAuthn library's own. */
export class PasskeyCeremonies {
  private readonly rpID: string;

  constructor(private readonly deps: CeremonyDeps) {
    this.rpID = new URL(deps.webOrigin).hostname;
  }

  async registrationOptions(operator: Operator) {
    const options = await generateRegistrationOptions({
      rpName: 'Zobrin operator console',
      rpID: this.rpID,
      userName: operator.email,
      userDisplayName: operator.display_name || operator.email,
      attestationType: 'none',
      excludeCredentials: this.credentialsOf(operator),
      authenticatorSelection: { residentKey: 'preferred', userVerification: 'preferred' },
    });
    this.saveChallenge(options.challenge, operator, 'register');
    return options;
  }

  async register(operator: Operator, response: RegistrationResponseJSON, deviceLabel: string): Promise<{ credential_id: string; device_label: string }> {
    const label = deviceLabel.trim();
    if (label === '') throw badRequest('Give this device a name, such as "Work laptop"');
    const now = this.now();
    let verification;
    try {
      verification = await verifyRegistrationResponse({
        response,
        expectedChallenge: (challenge) => this.deps.passkeys.takeChallenge(challenge, operator.user_id, 'register', now),
        expectedOrigin: this.deps.webOrigin,
        expectedRPID: this.rpID,
        requireUserVerification: false,
      });
    } catch (error) {
      throw ceremonyFailed(`The passkey could not be registered: ${(error as Error).message}`);
    }
    if (!verification.verified) throw ceremonyFailed('The passkey could not be registered');
    const { credential } = verification.registrationInfo;
    if (this.deps.passkeys.find(credential.id)) throw conflict('PASSKEY_EXISTS', 'This passkey is already registered');
    this.deps.db.transaction(() => {
      this.deps.passkeys.insert({
        credential_id: credential.id,
        user_id: operator.user_id,
        public_key: Buffer.from(credential.publicKey),
        counter: credential.counter,
        transports_json: JSON.stringify(credential.transports ?? []),
        device_label: label,
        created_at: now,
      });
      this.deps.audit.record({ actor: operator, action: 'passkey_registered', targetType: 'passkey', targetId: credential.id, details: { device_label: label } }, now);
    })();
    return { credential_id: credential.id, device_label: label };
  }

  async authenticationOptions(operator: Operator) {
    const allowCredentials = this.credentialsOf(operator);
    if (allowCredentials.length === 0) throw conflict('NO_PASSKEY', 'No passkey is registered for this account yet — register this device first');
    const options = await generateAuthenticationOptions({ rpID: this.rpID, allowCredentials, userVerification: 'preferred' });
    this.saveChallenge(options.challenge, operator, 'authenticate');
    return options;
  }

  async authenticate(operator: Operator, grant: AccessGrant, response: AuthenticationResponseJSON): Promise<{ token: string; expires_at: string }> {
    const passkey = this.deps.passkeys.find(response.id);
    if (!passkey || passkey.user_id !== operator.user_id) throw ceremonyFailed('This passkey is not registered for your account');
    const now = this.now();
    let verification;
    try {
      verification = await verifyAuthenticationResponse({
        response,
        expectedChallenge: (challenge) => this.deps.passkeys.takeChallenge(challenge, operator.user_id, 'authenticate', now),
        expectedOrigin: this.deps.webOrigin,
        expectedRPID: this.rpID,
        credential: {
          id: passkey.credential_id,
          publicKey: new Uint8Array(passkey.public_key),
          counter: passkey.counter,
          transports: JSON.parse(passkey.transports_json) as AuthenticatorTransport[],
        },
        requireUserVerification: false,
      });
    } catch (error) {
      throw ceremonyFailed(`The passkey sign-in failed: ${(error as Error).message}`);
    }
    if (!verification.verified) throw ceremonyFailed('The passkey sign-in failed');
    return this.deps.db.transaction(() => {
      this.deps.passkeys.markUsed(passkey.credential_id, verification.authenticationInfo.newCounter, now);
      this.deps.audit.record({ actor: operator, action: 'signed_in', targetType: 'passkey', targetId: passkey.credential_id, details: { device_label: passkey.device_label } }, now);
      return this.deps.access.openSession(operator, grant);
    })();
  }

  hasPasskey(operator: Operator): boolean {
    return this.deps.passkeys.ofUser(operator.user_id).length > 0;
  }

  purgeExpired(): void {
    this.deps.passkeys.purgeChallenges(this.now());
  }

  private credentialsOf(operator: Operator) {
    return this.deps.passkeys.ofUser(operator.user_id).map((row) => ({
      id: row.credential_id,
      transports: JSON.parse(row.transports_json) as AuthenticatorTransport[],
    }));
  }

  private saveChallenge(challenge: string, operator: Operator, purpose: CeremonyPurpose): void {
    this.deps.passkeys.saveChallenge(challenge, operator.user_id, purpose, isoAt(this.deps.clock.now() + CHALLENGE_TTL_MS));
  }

  private now(): string {
    return isoAt(this.deps.clock.now());
  }
}
