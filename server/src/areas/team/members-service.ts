import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, forbidden, notFound } from '../../infra/errors.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import { requireManager } from '../workspaces/workspace-service.js';
import type { MemberRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';

export interface MembersServiceDeps {
  db: Db;
  clock: Clock;
  workspaces: WorkspacesRepository;
  audit: AuditRepository;
}

/** Role changes and deactivation, by owners and admins only; an admin may act on members, never on admins. */
export class MembersService {
  constructor(private readonly deps: MembersServiceDeps) {}

  private target(manager: MemberRow, actorId: string): MemberRow {
    requireManager(manager);
    const target = this.deps.workspaces.findMemberInWorkspace(manager.workspace_id, actorId);
    if (!target || !target.is_active) throw notFound('Member');
    if (target.role === 'owner') throw forbidden("The owner's role and access cannot be changed");
    if (target.actor_id === manager.actor_id) throw forbidden('You cannot change your own role or access');
    if (manager.role === 'admin' && target.role === 'admin') throw forbidden('Only the owner can change an admin');
    return target;
  }

  setRole(manager: MemberRow, actorId: string, role: 'admin' | 'member'): void {
    const target = this.target(manager, actorId);
    if (target.role === 'agent') throw badRequest("An agent's role cannot be changed");
    if (role === 'admin' && manager.role !== 'owner') throw forbidden('Only the owner can make someone an admin');
    if (target.role === role) return;
    const now = isoAt(this.deps.clock.now());
    this.deps.db.transaction(() => {
      this.deps.workspaces.setRole(actorId, role);
      this.deps.audit.record(
        { workspaceId: manager.workspace_id, actorId: manager.actor_id, action: 'update', entityType: 'team_member', entityId: actorId, changes: { role: { from: target.role, to: role } } },
        now,
      );
    })();
  }

  /** Ends the member's access at once (their tokens stop resolving); their history stays theirs. */
  deactivate(manager: MemberRow, actorId: string): void {
    this.target(manager, actorId);
    const now = isoAt(this.deps.clock.now());
    this.deps.db.transaction(() => {
      if (!this.deps.workspaces.deactivate(actorId, now)) throw notFound('Member');
      this.deps.audit.record({ workspaceId: manager.workspace_id, actorId: manager.actor_id, action: 'disable', entityType: 'team_member', entityId: actorId }, now);
    })();
  }
}
