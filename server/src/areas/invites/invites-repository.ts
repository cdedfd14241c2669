import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import type { Role } from '../workspaces/workspaces-repository.js';

export interface InviteRow {
  invite_id: string;
  workspace_id: string;
  email: string;
  invitee_name: string | null;
  role: Exclude<Role, 'owner'>;
  token_hash: string;
  invited_by_actor_id: string;
  expires_at: string;
  accepted_at: string | null;
  resend_requested_at: string | null;
  created_at: string;
}

export interface NewInvite {
  workspaceId: string;
  email: string;
  inviteeName: string | null;
  role: Exclude<Role, 'owner'>;
  tokenHash: string;
  invitedByActorId: string;
  expiresAt: string;
  now: string;
}

export class InvitesRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO invites (invite_id, workspace_id, email, invitee_name, role, token_hash, invited_by_actor_id, expires_at, created_at) ' +
          'VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)',
      ),
      byId: db.prepare('SELECT * FROM invites WHERE invite_id = ?'),
      byTokenHash: db.prepare('SELECT * FROM invites WHERE token_hash = ?'),
      pendingFor: db.prepare(
        'SELECT i.* FROM invites i WHERE i.email = ? AND i.accepted_at IS NULL ' +
          'AND NOT EXISTS (SELECT 1 FROM members m JOIN users u ON u.user_id = m.user_id ' +
          '  WHERE m.workspace_id = i.workspace_id AND u.email = i.email AND m.is_active = 1) ' +
          'ORDER BY i.created_at DESC, i.rowid DESC LIMIT 1',
      ),
      accept: db.prepare('UPDATE invites SET accepted_at = ? WHERE invite_id = ? AND accepted_at IS NULL'),
      openInWorkspace: db.prepare('SELECT * FROM invites WHERE invite_id = ? AND workspace_id = ? AND accepted_at IS NULL'),
      renew: db.prepare('UPDATE invites SET token_hash = ?, expires_at = ? WHERE invite_id = ? AND accepted_at IS NULL'),
      resendRequested: db.prepare('UPDATE invites SET resend_requested_at = ? WHERE invite_id = ?'),
    };
  }

  create(input: NewInvite): InviteRow {
    const inviteId = newId('inv');
    this.stmt.insert.run(inviteId, input.workspaceId, input.email, input.inviteeName, input.role, input.tokenHash, input.invitedByActorId, input.expiresAt, input.now);
    return this.stmt.byId.get(inviteId) as InviteRow;
  }

  findByTokenHash(tokenHash: string): InviteRow | null {
    return (this.stmt.byTokenHash.get(tokenHash) as InviteRow | undefined) ?? null;
  }

  /** The newest invitation to this address not yet accepted, expired ones included. */
  findPendingFor(email: string): InviteRow | null {
    return (this.stmt.pendingFor.get(email) as InviteRow | undefined) ?? null;
  }

  /** True when this call accepted it; false when it was accepted before. */
  markAccepted(inviteId: string, now: string): boolean {
    return this.stmt.accept.run(now, inviteId).changes === 1;
  }

  findOpenInWorkspace(workspaceId: string, inviteId: string): InviteRow | null {
    return (this.stmt.openInWorkspace.get(inviteId, workspaceId) as InviteRow | undefined) ?? null;
  }

  /** Gives an open invitation a fresh token and expiry; the old link stops working. */
  renew(inviteId: string, tokenHash: string, expiresAt: string): void {
    this.stmt.renew.run(tokenHash, expiresAt, inviteId);
  }

  markResendRequested(inviteId: string, now: string): void {
    this.stmt.resendRequested.run(now, inviteId);
  }
}
