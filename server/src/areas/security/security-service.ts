import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, notFound } from '../../infra/errors.js';
import { hashSecret, newId, newToken } from '../../infra/secrets.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import { API_TOKEN_DEVICE, type TokensRepository } from '../auth/tokens-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { ApiTokensRepository } from './api-tokens-repository.js';

/** API tokens carry this prefix, which is how a bearer token is told apart from a short-lived access token. */
export const API_TOKEN_PREFIX = 'zbt';
/** How much of a token is kept in the clear to tell tokens apart: the prefix and eight characters. */
const SHOWN_PREFIX_LENGTH = API_TOKEN_PREFIX.length + 1 + 8;

export interface SecurityServiceDeps {
  db: Db;
  clock: Clock;
  tokens: TokensRepository;
  apiTokens: ApiTokensRepository;
  audit: AuditRepository;
}

/** The caller's signed-in devices and long-lived API tokens. */
export class SecurityService {
  constructor(private readonly deps: SecurityServiceDeps) {}

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  devices(member: MemberRow) {
    return this.deps.tokens.devicesOf(member.user_id, this.now()).map((family) => ({
      token_id: family.family_id,
      device_name: family.device_name,
      device_type: family.device_type,
      created_at: family.created_at,
      last_used_at: family.last_used_at ?? family.created_at,
    }));
  }

  /** Ends one of the caller's sign-ins: its access and refresh tokens stop working at once. */
  signOutDevice(member: MemberRow, familyId: string): void {
    const family = this.deps.tokens.findFamily(familyId);
    if (!family || family.user_id !== member.user_id || family.device_type === API_TOKEN_DEVICE || family.revoked_at) throw notFound('Session');
    const now = this.now();
    this.deps.db.transaction(() => {
      this.deps.tokens.revokeFamily(familyId, now);
      this.deps.audit.record(
        { workspaceId: member.workspace_id, actorId: member.actor_id, action: 'logout', entityType: 'team_member', entityId: member.actor_id, metadata: { device_type: family.device_type, device_name: family.device_name, by: 'security_settings' } },
        now,
      );
    })();
  }

  apiTokens(member: MemberRow) {
    return this.deps.apiTokens.liveOf(member.user_id, member.workspace_id).map((row) => ({
      token_id: row.token_id,
      name: row.name,
      token_prefix: row.token_prefix,
      last_used_at: row.last_used_at,
      created_at: row.created_at,
    }));
  }

  /** Creates a token for the caller's workspace; the full token is in this answer only, the server keeps its hash. */
  createApiToken(member: MemberRow, rawName: string) {
    const name = rawName.trim();
    if (!name) throw badRequest('Give the token a name');
    const token = newToken(API_TOKEN_PREFIX);
    const tokenId = newId('apt');
    const now = this.now();
    this.deps.db.transaction(() => {
      const family = this.deps.tokens.createFamily({
        userId: member.user_id, workspaceId: member.workspace_id, actorId: member.actor_id, deviceType: API_TOKEN_DEVICE, deviceName: name, scope: 'workspace', now,
      });
      this.deps.apiTokens.create({ tokenId, familyId: family.family_id, userId: member.user_id, name, prefix: token.slice(0, SHOWN_PREFIX_LENGTH), hash: hashSecret(token), now });
      this.deps.audit.record({ workspaceId: member.workspace_id, actorId: member.actor_id, action: 'create', entityType: 'api_token', entityId: tokenId, changes: { name } }, now);
    })();
    return { token_id: tokenId, name, token, token_prefix: token.slice(0, SHOWN_PREFIX_LENGTH), created_at: now };
  }

  revokeApiToken(member: MemberRow, tokenId: string): void {
    const row = this.deps.apiTokens.findLive(tokenId, member.user_id);
    if (!row) throw notFound('API token');
    const now = this.now();
    this.deps.db.transaction(() => {
      this.deps.apiTokens.markRevoked(tokenId, now);
      this.deps.tokens.revokeFamily(row.family_id, now);
      this.deps.audit.record({ workspaceId: member.workspace_id, actorId: member.actor_id, action: 'revoke', entityType: 'api_token', entityId: tokenId, changes: { name: row.name } }, now);
    })();
  }
}
