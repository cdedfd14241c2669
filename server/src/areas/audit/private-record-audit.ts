import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { type AuditRepository, changedFields } from './audit-repository.js';

type Changes = Record<string, { old: unknown; new: unknown }>;

const HIDDEN = '[private]';

export interface PrivateRecordKind<T> {
  entityType: string;
  idOf: (row: T) => string;
  /** The field that names the record in create and delete events. */
  labelField: keyof T & string;
  /** Fields whose words a private (busy) record keeps from the workspace's admins too. */
  textFields: string[];
}

/**
 * Writes audit events for records that can be private (sessions, plate items), inside the caller's
 * transaction. A busy record's texts are recorded as changed without their words, as everywhere else its
 * details stay private.
 */
export class PrivateRecordAudit<T extends { visibility: string }> {
  private readonly textFields: Set<string>;

  constructor(private readonly audit: AuditRepository, private readonly kind: PrivateRecordKind<T>) {
    this.textFields = new Set(kind.textFields);
  }

  created(member: MemberRow, row: T, now: string): void {
    this.write(member, 'create', row, { [this.kind.labelField]: { old: null, new: row[this.kind.labelField] } }, now);
  }

  /** Records the named fields that differ between the two versions; nothing when none does. */
  updated(member: MemberRow, before: T, after: T, fields: string[], now: string): void {
    const changes = changedFields(before, after, fields);
    if (Object.keys(changes).length > 0) this.write(member, 'update', after, changes, now);
  }

  deleted(member: MemberRow, row: T, now: string): void {
    this.write(member, 'delete', row, { [this.kind.labelField]: { old: row[this.kind.labelField], new: null } }, now);
  }

  private write(member: MemberRow, action: string, row: T, changes: Changes, now: string): void {
    const hide = (value: unknown) => (value === null || value === undefined ? null : HIDDEN);
    const shown: Changes = row.visibility === 'busy'
      ? Object.fromEntries(
          Object.entries(changes).map(([field, change]) => [field, this.textFields.has(field) ? { old: hide(change.old), new: hide(change.new) } : change]),
        )
      : changes;
    this.audit.record(
      { workspaceId: member.workspace_id, actorId: member.actor_id, action, entityType: this.kind.entityType, entityId: this.kind.idOf(row), changes: shown },
      now,
    );
  }
}
