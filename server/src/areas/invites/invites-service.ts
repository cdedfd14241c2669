import type { ServerConfig } from '../../infra/config.js';
import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, conflict, forbidden, notFound, rateLimited } from '../../infra/errors.js';
import { hashSecret, newToken } from '../../infra/secrets.js';
import type { UserRow } from '../accounts/users-repository.js';
import { normaliseEmail } from '../auth/auth-service.js';
import type { Quotas } from '../../services.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import type { Mailer } from '../mail/mailer.js';
import { requireManager } from '../workspaces/workspace-service.js';
import type { MemberRow, Role, WorkspaceRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import type { InviteRow, InvitesRepository } from './invites-repository.js';

type InvitableRole = Exclude<Role, 'owner'>;

/** Which roles each role may hand out: owners any but owner, admins only members and agents. */
const GRANTABLE: Record<Role, InvitableRole[]> = {
  owner: ['admin', 'member', 'agent'],
  admin: ['member', 'agent'],
  member: [],
  agent: [],
};

const EXPIRED = 'This invite has expired';

export interface InvitesServiceDeps {
  db: Db;
  config: ServerConfig;
  clock: Clock;
  invites: InvitesRepository;
  workspaces: WorkspacesRepository;
  mailer: Mailer;
  audit: AuditRepository;
  quotas: Pick<Quotas, 'invitesByMember' | 'invitesByWorkspace' | 'inviteResendRequestsByUser'>;
}

export class InvitesService {
  constructor(private readonly deps: InvitesServiceDeps) {}

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  async create(workspace: WorkspaceRow, inviter: MemberRow, input: { email: string; role: InvitableRole; name?: string }) {
    requireManager(inviter);
    if (!GRANTABLE[inviter.role].includes(input.role)) {
      throw forbidden(`Your role cannot invite someone as ${input.role}`);
    }
    const email = normaliseEmail(input.email);
    if (this.deps.workspaces.hasMemberWithEmail(workspace.workspace_id, email)) throw conflict('ALREADY_MEMBER', 'This person is already a member of the workspace');
    const { quotas } = this.deps;
    if (!quotas.invitesByMember.tryAcquire(inviter.actor_id) || !quotas.invitesByWorkspace.tryAcquire(workspace.workspace_id)) throw rateLimited();
    const token = newToken('zinv');
    const invite = this.deps.db.transaction(() => {
      const created = this.deps.invites.create({
        workspaceId: workspace.workspace_id,
        email,
        inviteeName: input.name?.trim() || null,
        role: input.role,
        tokenHash: hashSecret(token),
        invitedByActorId: inviter.actor_id,
        expiresAt: this.inviteExpiry(),
        now: this.now(),
      });
      this.deps.audit.record(
        { workspaceId: workspace.workspace_id, actorId: inviter.actor_id, action: 'invite', entityType: 'team_member', entityId: created.invite_id, changes: { email, role: input.role } },
        this.now(),
      );
      return created;
    })();
    await this.sendInvite(workspace, email, token);
    return inviteRecord(invite);
  }

  /** Sends an open invitation again with a fresh link (only the link's hash is kept, so the old one cannot be re-sent). */
  async resend(workspace: WorkspaceRow, inviter: MemberRow, inviteId: string): Promise<void> {
    requireManager(inviter);
    const invite = this.deps.invites.findOpenInWorkspace(workspace.workspace_id, inviteId);
    if (!invite) throw notFound('Invite');
    if (!this.deps.quotas.invitesByMember.tryAcquire(inviter.actor_id)) throw rateLimited();
    const token = newToken('zinv');
    this.deps.db.transaction(() => {
      this.deps.invites.renew(invite.invite_id, hashSecret(token), this.inviteExpiry());
      this.deps.audit.record(
        { workspaceId: workspace.workspace_id, actorId: inviter.actor_id, action: 'invite', entityType: 'team_member', entityId: invite.invite_id, metadata: { resent: true } },
        this.now(),
      );
    })();
    await this.sendInvite(workspace, invite.email, token);
  }

  /**
   * Invites someone to a free workspace of their own: no seat here and no invitation row; the mail links to
   * sign-in, where a new account gets its own workspace. Answers the link that was sent.
   */
  async inviteToOwnWorkspace(workspace: WorkspaceRow, inviter: MemberRow, input: { email: string; name: string }): Promise<string> {
    requireManager(inviter);
    const email = normaliseEmail(input.email);
    const { quotas } = this.deps;
    if (!quotas.invitesByMember.tryAcquire(inviter.actor_id) || !quotas.invitesByWorkspace.tryAcquire(workspace.workspace_id)) throw rateLimited();
    const link = `${this.deps.config.webOrigin}/login?email=${encodeURIComponent(email)}`;
    this.deps.audit.record(
      { workspaceId: workspace.workspace_id, actorId: inviter.actor_id, action: 'invite', entityType: 'team_member', entityId: null, changes: { email }, metadata: { mode: 'start_own' } },
      this.now(),
    );
    await this.deps.mailer.send({
      to: email,
      subject: `${input.name.trim() || email}, start your own Zobrin workspace`,
      text:
        `You've been invited to start your own free Zobrin workspace. It is yours alone: whoever invited you won't see your work, and no seat is used.\n\n` +
        `Start here:\n${link}\n`,
    });
    return link;
  }

  private inviteExpiry(): string {
    return isoAt(this.deps.clock.now() + this.deps.config.inviteTtlSeconds * 1000);
  }

  private async sendInvite(workspace: WorkspaceRow, email: string, token: string): Promise<void> {
    await this.deps.mailer.send({
      to: email,
      subject: `You've been invited to join ${workspace.name} on Zobrin`,
      text:
        `You've been invited to join ${workspace.name}. It is a shared workspace: your teammates see your sessions' project and goal, and its admins see your reports.\n\n` +
        `Accept the invite:\n${this.deps.config.webOrigin}/accept-invite?token=${encodeURIComponent(token)}\n`,
    });
  }

  info(token: string) {
    const invite = this.usableByToken(token);
    const workspace = this.deps.workspaces.find(invite.workspace_id)!;
    return { workspace_name: workspace.name, invitee_name: invite.invitee_name ?? invite.email, role: invite.role };
  }

  accept(token: string, user: UserRow) {
    const invite = this.usableByToken(token);
    if (invite.email !== user.email) throw forbidden('This invite was sent to a different e-mail address');
    return this.join(invite, user);
  }

  /** The invitation an account without a workspace waits on. */
  mine(user: UserRow) {
    const invite = this.pendingOf(user);
    const workspace = this.deps.workspaces.find(invite.workspace_id)!;
    return { invite_id: invite.invite_id, workspace_name: workspace.name, expired: invite.expires_at <= this.now() };
  }

  acceptMine(user: UserRow) {
    const invite = this.pendingOf(user);
    if (invite.expires_at <= this.now()) throw badRequest(EXPIRED);
    return this.join(invite, user);
  }

  async requestResend(user: UserRow): Promise<void> {
    const invite = this.pendingOf(user);
    if (!this.deps.quotas.inviteResendRequestsByUser.tryAcquire(user.user_id)) throw rateLimited();
    const workspace = this.deps.workspaces.find(invite.workspace_id)!;
    this.deps.invites.markResendRequested(invite.invite_id, this.now());
    for (const adminEmail of this.deps.workspaces.adminEmails(workspace.workspace_id)) {
      await this.deps.mailer.send({
        to: adminEmail,
        subject: `${user.email} asks for a new invite to ${workspace.name}`,
        text: `${user.email} was invited to ${workspace.name}, but the invite expired. Send a fresh one from Settings → Members.\n`,
      });
    }
  }

  private pendingOf(user: UserRow): InviteRow {
    const invite = this.deps.invites.findPendingFor(user.email);
    if (!invite) throw new ApiError(404, 'MEMBER_NOT_FOUND', 'No pending invite for this account');
    return invite;
  }

  private usableByToken(token: string): InviteRow {
    const invite = this.deps.invites.findByTokenHash(hashSecret(token));
    if (!invite || invite.accepted_at) throw notFound('Invite');
    if (invite.expires_at <= this.now()) throw badRequest(EXPIRED);
    return invite;
  }

  private join(invite: InviteRow, user: UserRow): { workspace_id: string; actor_id: string; role: Role } {
    const { db, invites, workspaces } = this.deps;
    return db.transaction(() => {
      if (!invites.markAccepted(invite.invite_id, this.now())) throw notFound('Invite');
      const member =
        workspaces.findMember(invite.workspace_id, user.user_id) ??
        workspaces.addMember(invite.workspace_id, user.user_id, invite.role, this.now());
      return { workspace_id: member.workspace_id, actor_id: member.actor_id, role: member.role };
    })();
  }
}

function inviteRecord(invite: InviteRow) {
  return {
    invite_id: invite.invite_id,
    workspace_id: invite.workspace_id,
    email: invite.email,
    invitee_name: invite.invitee_name,
    role: invite.role,
    expires_at: invite.expires_at,
    created_at: invite.created_at,
  };
}
