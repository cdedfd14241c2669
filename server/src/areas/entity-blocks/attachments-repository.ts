import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface AttachmentRow {
  attachment_id: string;
  workspace_id: string;
  entity_type: string;
  entity_id: string;
  file_name: string;
  content_type: string;
  file_size_bytes: number;
  content_sha256: string;
  description: string | null;
  uploaded_by_actor_id: string;
  created_at: string;
}

export class AttachmentsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO attachments (attachment_id, workspace_id, entity_type, entity_id, file_name, content_type, file_size_bytes, content_sha256, description, uploaded_by_actor_id, created_at)
         VALUES (@attachment_id, @workspace_id, @entity_type, @entity_id, @file_name, @content_type, @file_size_bytes, @content_sha256, @description, @uploaded_by_actor_id, @created_at)`,
      ),
      find: db.prepare('SELECT * FROM attachments WHERE attachment_id = ?'),
      onEntity: db.prepare('SELECT * FROM attachments WHERE workspace_id = ? AND entity_type = ? AND entity_id = ? ORDER BY created_at DESC, rowid DESC LIMIT 500'),
      remove: db.prepare('DELETE FROM attachments WHERE attachment_id = ?'),
      // Everything in the workspace the member may see: plate items are their owner's alone.
      visibleInWorkspace: db.prepare(
        `SELECT a.* FROM attachments a
         LEFT JOIN plate_items p ON a.entity_type = 'plate_item' AND p.plate_item_id = a.entity_id
         WHERE a.workspace_id = ? AND (a.entity_type <> 'plate_item' OR p.actor_id = ?)
         ORDER BY a.created_at DESC, a.rowid DESC LIMIT 2000`,
      ),
      usage: db.prepare('SELECT COALESCE(SUM(file_size_bytes), 0) AS used_bytes, COUNT(*) AS file_count FROM attachments WHERE workspace_id = ?'),
      usesOf: db.prepare('SELECT COUNT(*) FROM attachments WHERE content_sha256 = ?').pluck(),
    };
  }

  insert(row: Omit<AttachmentRow, 'attachment_id'>): AttachmentRow {
    const attachment = { ...row, attachment_id: newId('att') };
    this.stmt.insert.run(attachment);
    return attachment;
  }

  find(attachmentId: string): AttachmentRow | null {
    return (this.stmt.find.get(attachmentId) as AttachmentRow | undefined) ?? null;
  }

  onEntity(workspaceId: string, entityType: string, entityId: string): AttachmentRow[] {
    return this.stmt.onEntity.all(workspaceId, entityType, entityId) as AttachmentRow[];
  }

  visibleInWorkspace(workspaceId: string, actorId: string): AttachmentRow[] {
    return this.stmt.visibleInWorkspace.all(workspaceId, actorId) as AttachmentRow[];
  }

  usage(workspaceId: string): { used_bytes: number; file_count: number } {
    return this.stmt.usage.get(workspaceId) as { used_bytes: number; file_count: number };
  }

  remove(attachmentId: string): void {
    this.stmt.remove.run(attachmentId);
  }

  usesOf(sha256: string): number {
    return this.stmt.usesOf.get(sha256) as number;
  }
}
