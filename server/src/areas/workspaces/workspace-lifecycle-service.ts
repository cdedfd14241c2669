import { isoAt } from '../../infra/clock.js';
import type { Clock } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, conflict, forbidden, found } from '../../infra/errors.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import type { Mailer } from '../mail/mailer.js';
import type { MemberRow, WorkspaceRow, WorkspaceSettingsChanges, WorkspacesRepository } from './workspaces-repository.js';

/** Days between asking for a workspace's deletion and the deletion itself; the owner can cancel until then. */
export const DELETION_GRACE_DAYS = 30;

const DAY_MS = 86_400_000;

export function requireOwner(member: MemberRow): void {
  if (member.role !== 'owner') throw forbidden('Only the workspace owner can do this');
}

/** The refusal every write gets while its workspace is archived. */
export const workspaceArchived = () =>
  new ApiError(409, 'WORKSPACE_ARCHIVED', 'This workspace is archived and read-only. The owner can unarchive it in Settings → Danger Zone.');

function requireConfirmation(workspace: WorkspaceRow, confirmation: string): void {
  if (confirmation.trim().toLowerCase() !== workspace.slug) throw badRequest('Type the workspace URL exactly as shown to confirm');
}

interface LifecycleDeps {
  db: Db;
  clock: Clock;
  workspaces: WorkspacesRepository;
  users: UsersRepository;
  audit: AuditRepository;
  mailer: Mailer;
}

/**
 * The owner's controls over the workspace as a whole: team features, archiving, and deletion after a grace
 * period. The workspace carries the date its deletion is due; `deleteDue` carries out the deletions that came due.
 */
export class WorkspaceLifecycleService {
  constructor(private readonly deps: LifecycleDeps) {}

  /** Marks the workspace as used by a team: invitation prompts and shared views treat it as one. */
  enableTeam(workspace: WorkspaceRow, owner: MemberRow): WorkspaceRow {
    requireOwner(owner);
    if (workspace.intent === 'team') return workspace;
    return this.change(workspace, owner, 'enable', { intent: 'team' });
  }

  archive(workspace: WorkspaceRow, owner: MemberRow): WorkspaceRow {
    requireOwner(owner);
    if (workspace.archived_at) return workspace;
    return this.change(workspace, owner, 'archive', { archived_at: this.now() });
  }

  unarchive(workspace: WorkspaceRow, owner: MemberRow): WorkspaceRow {
    requireOwner(owner);
    if (!workspace.archived_at) return workspace;
    return this.change(workspace, owner, 'unarchive', { archived_at: null });
  }

  /**
   * `confirmation` is the workspace URL as typed; anything else leaves the workspace as it was. An operator of the
   * server may ask on the owner's behalf; the owner's e-mail then says so.
   */
  async scheduleDeletion(workspace: WorkspaceRow, owner: MemberRow, confirmation: string, requestedBy: 'owner' | 'operator' = 'owner'): Promise<WorkspaceRow> {
    requireOwner(owner);
    requireConfirmation(workspace, confirmation);
    if (workspace.scheduled_deletion_at) throw conflict('DELETION_ALREADY_SCHEDULED', 'Deletion is already scheduled for this workspace');
    const due = isoAt(this.deps.clock.now() + DELETION_GRACE_DAYS * DAY_MS);
    const updated = this.change(workspace, owner, 'update', { scheduled_deletion_at: due });
    const user = found(this.deps.users.find(owner.user_id), 'User');
    await this.deps.mailer.send({
      to: user.email,
      subject: `${workspace.name} is scheduled for deletion`,
      text:
        (requestedBy === 'owner'
          ? `You asked to delete the Zobrin workspace "${workspace.name}" (/w/${workspace.slug}).\n\n`
          : `An operator of this Zobrin server scheduled the workspace "${workspace.name}" (/w/${workspace.slug}) for deletion.\n\n`) +
        `It will be deleted on ${due.slice(0, 10)}, together with its sessions, plates, goals, projects, tasks and documents.\n` +
        `Until then you can cancel in Settings → Danger Zone.\n\nIf you did not ask for this, cancel it now and change your sign-in.`,
    });
    return updated;
  }

  cancelDeletion(workspace: WorkspaceRow, owner: MemberRow): WorkspaceRow {
    requireOwner(owner);
    if (!workspace.scheduled_deletion_at) throw conflict('DELETION_NOT_SCHEDULED', 'No deletion is scheduled for this workspace');
    return this.change(workspace, owner, 'update', { scheduled_deletion_at: null });
  }

  /**
   * Deletes a workspace whose deletion is scheduled without waiting for the due date (the operator console's
   * "delete now"), with everything recorded in it.
   */
  deleteNow(workspace: WorkspaceRow, confirmation: string): void {
    requireConfirmation(workspace, confirmation);
    if (!workspace.scheduled_deletion_at) throw conflict('DELETION_NOT_SCHEDULED', 'No deletion is scheduled for this workspace');
    this.deps.workspaces.deleteWithEverything(workspace.workspace_id, this.now());
  }

  /** Deletes every workspace whose scheduled deletion has come due, with everything recorded in it; answers how many. */
  deleteDue(): number {
    const now = this.now();
    const due = this.deps.workspaces.dueForDeletion(now);
    for (const workspaceId of due) this.deps.workspaces.deleteWithEverything(workspaceId, now);
    return due.length;
  }

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  /** Writes the change and its audit event together. */
  private change(workspace: WorkspaceRow, owner: MemberRow, action: string, changes: WorkspaceSettingsChanges): WorkspaceRow {
    const now = this.now();
    return this.deps.db.transaction(() => {
      const updated = this.deps.workspaces.updateSettings(workspace.workspace_id, changes, now)!;
      const diff = Object.fromEntries(
        Object.entries(changes).map(([key, to]) => [key, { from: workspace[key as keyof WorkspaceRow] ?? null, to }]),
      );
      this.deps.audit.record({ workspaceId: workspace.workspace_id, actorId: owner.actor_id, action, entityType: 'workspace', entityId: workspace.workspace_id, changes: diff }, now);
      return updated;
    })();
  }
}
