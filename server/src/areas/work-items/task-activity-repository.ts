import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type FieldChanges = Record<string, { old: unknown; new: unknown }>;

export interface ActivityEntry {
  audit_id: string;
  action: string;
  actor_name: string | null;
  created_at: string;
  metadata: Record<string, unknown>;
  changes: FieldChanges | null;
}

interface ActivityRow {
  audit_id: string;
  action: string;
  actor_name: string | null;
  created_at: string;
  metadata_json: string;
  changes_json: string | null;
}

/** What happened to each task, newest first: creation, field changes, status changes and deletion. */
export class TaskActivityRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO task_activity (audit_id, task_id, workspace_id, actor_id, action, metadata_json, changes_json, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
      ),
      list: db.prepare(
        'SELECT a.audit_id, a.action, u.display_name AS actor_name, a.created_at, a.metadata_json, a.changes_json FROM task_activity a ' +
          'LEFT JOIN members m ON m.actor_id = a.actor_id LEFT JOIN users u ON u.user_id = m.user_id ' +
          'WHERE a.workspace_id = ? AND a.task_id = ? ORDER BY a.created_at DESC, a.rowid DESC LIMIT ?',
      ),
    };
  }

  record(workspaceId: string, taskId: string, actorId: string | null, action: string, now: string, metadata: Record<string, unknown> = {}, changes: FieldChanges | null = null): void {
    this.stmt.insert.run(newId('aud'), taskId, workspaceId, actorId, action, JSON.stringify(metadata), changes ? JSON.stringify(changes) : null, now);
  }

  list(workspaceId: string, taskId: string, limit: number): ActivityEntry[] {
    return (this.stmt.list.all(workspaceId, taskId, limit) as ActivityRow[]).map((row) => ({
      audit_id: row.audit_id,
      action: row.action,
      actor_name: row.actor_name,
      created_at: row.created_at,
      metadata: JSON.parse(row.metadata_json) as Record<string, unknown>,
      changes: row.changes_json ? (JSON.parse(row.changes_json) as FieldChanges) : null,
    }));
  }
}
