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

  remove(attachmentId: string): void {
    this.stmt.remove.run(attachmentId);
  }

  usesOf(sha256: string): number {
    return this.stmt.usesOf.get(sha256) as number;
  }
}
