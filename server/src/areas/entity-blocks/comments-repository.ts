import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface CommentRow {
  comment_id: string;
  workspace_id: string;
  entity_type: string;
  entity_id: string;
  parent_comment_id: string | null;
  author_actor_id: string;
  content: string;
  anchor_text: string | null;
  anchor_from: number | null;
  anchor_to: number | null;
  edit_count: number;
  deleted_at: string | null;
  created_at: string;
  updated_at: string;
  author_name: string | null;
  author_avatar_url: string | null;
}

const SELECT = `SELECT c.*, u.display_name AS author_name, u.avatar_url AS author_avatar_url
  FROM comments c LEFT JOIN members m ON m.actor_id = c.author_actor_id LEFT JOIN users u ON u.user_id = m.user_id`;

export class CommentsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO comments (comment_id, workspace_id, entity_type, entity_id, parent_comment_id, author_actor_id, content, anchor_text, anchor_from, anchor_to, created_at, updated_at)
         VALUES (@comment_id, @workspace_id, @entity_type, @entity_id, @parent_comment_id, @author_actor_id, @content, @anchor_text, @anchor_from, @anchor_to, @now, @now)`,
      ),
      find: db.prepare(`${SELECT} WHERE c.workspace_id = ? AND c.comment_id = ?`),
      onEntity: db.prepare(`${SELECT} WHERE c.workspace_id = ? AND c.entity_type = ? AND c.entity_id = ? ORDER BY c.created_at, c.rowid LIMIT 2000`),
      edit: db.prepare('UPDATE comments SET content = ?, edit_count = edit_count + 1, updated_at = ? WHERE comment_id = ?'),
      remove: db.prepare('DELETE FROM comments WHERE comment_id = ? OR parent_comment_id = ?'),
    };
  }

  insert(row: { workspace_id: string; entity_type: string; entity_id: string; parent_comment_id: string | null; author_actor_id: string; content: string; anchor_text: string | null; anchor_from?: number | null; anchor_to?: number | null }, now: string): string {
    const commentId = newId('cmt');
    this.stmt.insert.run({ anchor_from: null, anchor_to: null, ...row, comment_id: commentId, now });
    return commentId;
  }

  find(workspaceId: string, commentId: string): CommentRow | null {
    return (this.stmt.find.get(workspaceId, commentId) as CommentRow | undefined) ?? null;
  }

  onEntity(workspaceId: string, entityType: string, entityId: string): CommentRow[] {
    return this.stmt.onEntity.all(workspaceId, entityType, entityId) as CommentRow[];
  }

  edit(commentId: string, content: string, now: string): void {
    this.stmt.edit.run(content, now, commentId);
  }

  /** Deletes the comment with its replies. */
  remove(commentId: string): void {
    this.stmt.remove.run(commentId, commentId);
  }
}
