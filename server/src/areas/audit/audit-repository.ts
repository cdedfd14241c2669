import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

/** One recorded change or security event. `changes` and `metadata` are small JSON objects. */
export interface AuditEntry {
  workspaceId: string;
  actorId: string | null;
  action: string;
  entityType: string;
  entityId: string | null;
  changes?: Record<string, unknown> | null;
  metadata?: Record<string, unknown> | null;
}

export interface AuditFilters {
  entityType?: string;
  action?: string;
  actorId?: string;
  from?: string;
}

export interface AuditEventRow {
  audit_id: string;
  action: string;
  actor_id: string | null;
  actor_name: string | null;
  entity_type: string;
  entity_id: string | null;
  created_at: string;
  changes: Record<string, unknown>;
  metadata: Record<string, unknown>;
}

interface StoredRow {
  position: number;
  audit_id: string;
  action: string;
  actor_id: string | null;
  actor_name: string | null;
  entity_type: string;
  entity_id: string | null;
  created_at: string;
  changes_json: string | null;
  metadata_json: string | null;
}

/** The named fields whose value differs between two versions of a record, as {old, new} pairs. */
export function changedFields<T extends object>(before: T, after: T, names: string[]): Record<string, { old: unknown; new: unknown }> {
  const changes: Record<string, { old: unknown; new: unknown }> = {};
  for (const name of names) {
    const key = name as keyof T;
    if (before[key] !== after[key]) changes[name] = { old: before[key], new: after[key] };
  }
  return changes;
}

/** A page position: the last row's time and insertion order, opaque to callers. */
export function encodeCursor(createdAt: string, position: number): string {
  return Buffer.from(JSON.stringify([createdAt, position])).toString('base64url');
}

export function decodeCursor(cursor: string): { createdAt: string; position: number } | null {
  try {
    const [createdAt, position] = JSON.parse(Buffer.from(cursor, 'base64url').toString('utf8')) as unknown[];
    if (typeof createdAt !== 'string' || typeof position !== 'number' || !Number.isInteger(position)) return null;
    return { createdAt, position };
  } catch {
    return null;
  }
}

/**
 * The workspace's audit trail. `record` is called inside the transaction of the change it describes, so a
 * change that fails leaves no event behind.
 */
export class AuditRepository {
  private readonly insert;

  constructor(private readonly db: Db) {
    this.insert = db.prepare(
      'INSERT INTO audit_events (audit_id, workspace_id, actor_id, action, entity_type, entity_id, changes_json, metadata_json, created_at) ' +
        'VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)',
    );
  }

  record(entry: AuditEntry, now: string): void {
    this.insert.run(
      newId('aud'),
      entry.workspaceId,
      entry.actorId,
      entry.action,
      entry.entityType,
      entry.entityId,
      entry.changes ? JSON.stringify(entry.changes) : null,
      entry.metadata ? JSON.stringify(entry.metadata) : null,
      now,
    );
  }

  /** Newest first; `after` continues below the last row of the previous page. */
  list(workspaceId: string, filters: AuditFilters, after: { createdAt: string; position: number } | null, limit: number) {
    const conditions = ['e.workspace_id = @workspaceId'];
    // Each condition is a fixed text; only the values are bound.
    if (filters.entityType) conditions.push('e.entity_type = @entityType');
    if (filters.action) conditions.push('e.action = @action');
    if (filters.actorId) conditions.push('e.actor_id = @actorId');
    if (filters.from) conditions.push('e.created_at >= @from');
    if (after) conditions.push('(e.created_at < @afterAt OR (e.created_at = @afterAt AND e.rowid < @afterPosition))');
    const rows = this.db
      .prepare(
        `SELECT e.rowid AS position, e.audit_id, e.action, e.actor_id, u.display_name AS actor_name, e.entity_type, e.entity_id,
                e.created_at, e.changes_json, e.metadata_json
           FROM audit_events e
           LEFT JOIN members m ON m.actor_id = e.actor_id
           LEFT JOIN users u ON u.user_id = m.user_id
          WHERE ${conditions.join(' AND ')}
          ORDER BY e.created_at DESC, e.rowid DESC
          LIMIT @limit`,
      )
      .all({
        workspaceId,
        entityType: filters.entityType,
        action: filters.action,
        actorId: filters.actorId,
        from: filters.from,
        afterAt: after?.createdAt,
        afterPosition: after?.position,
        limit: limit + 1,
      }) as StoredRow[];
    const page = rows.slice(0, limit);
    const last = page[page.length - 1];
    const events: AuditEventRow[] = page.map((row) => ({
      audit_id: row.audit_id,
      action: row.action,
      actor_id: row.actor_id,
      actor_name: row.actor_name,
      entity_type: row.entity_type,
      entity_id: row.entity_id,
      created_at: row.created_at,
      changes: row.changes_json ? (JSON.parse(row.changes_json) as Record<string, unknown>) : {},
      metadata: row.metadata_json ? (JSON.parse(row.metadata_json) as Record<string, unknown>) : {},
    }));
    return { events, nextCursor: rows.length > limit && last ? encodeCursor(last.created_at, last.position) : null };
  }
}
