import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import type { Mentionable } from './mention-names.js';

export interface MentionRow {
  mention_id: string;
  comment_id: string;
  parent_comment_id: string | null;
  entity_type: string;
  entity_id: string;
  entity_label: string | null;
  author_actor_id: string;
  author_name: string | null;
  author_avatar_url: string | null;
  content: string;
  created_at: string;
  read_at: string | null;
}

export interface MentionPage {
  unreadOnly: boolean;
  /** The last row of the previous page: its `created_at` and `mention_id`. */
  after: { created_at: string; mention_id: string } | null;
  limit: number;
}

// Labels come from point lookups of the commented entity, one join per kind, never from input.
const SELECT_MENTIONS = `SELECT m.mention_id, c.comment_id, c.parent_comment_id, c.entity_type, c.entity_id,
       COALESCE(s.intent_text, t.title, g.title, p.name, d.title) AS entity_label,
       c.author_actor_id, u.display_name AS author_name, u.avatar_url AS author_avatar_url,
       c.content, m.created_at, m.read_at
  FROM mentions m
  JOIN comments c ON c.comment_id = m.comment_id
  LEFT JOIN members a ON a.actor_id = c.author_actor_id
  LEFT JOIN users u ON u.user_id = a.user_id
  LEFT JOIN sessions s ON c.entity_type = 'session' AND s.session_id = c.entity_id
  LEFT JOIN tasks t ON c.entity_type = 'task' AND t.task_id = c.entity_id
  LEFT JOIN goals g ON c.entity_type = 'goal' AND g.goal_id = c.entity_id
  LEFT JOIN projects p ON c.entity_type = 'project' AND p.project_id = c.entity_id
  LEFT JOIN documents d ON c.entity_type = 'document' AND d.document_id = c.entity_id`;

/** Who each comment mentions, and each person's list of mentions with what was read. */
export class MentionsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      people: db.prepare(
        `SELECT m.actor_id, u.display_name, u.email FROM members m JOIN users u ON u.user_id = m.user_id
          WHERE m.workspace_id = ? AND m.is_active = 1 AND m.role <> 'agent'`,
      ),
      ofComment: db.prepare('SELECT mentioned_actor_id FROM mentions WHERE comment_id = ?').pluck(),
      insert: db.prepare(
        `INSERT INTO mentions (mention_id, workspace_id, comment_id, mentioned_actor_id, created_at)
         VALUES (@mentionId, @workspaceId, @commentId, @actorId, @now) ON CONFLICT (comment_id, mentioned_actor_id) DO NOTHING`,
      ),
      drop: db.prepare('DELETE FROM mentions WHERE comment_id = ? AND mentioned_actor_id = ?'),
      page: db.prepare(
        `${SELECT_MENTIONS}
          WHERE m.workspace_id = @workspaceId AND m.mentioned_actor_id = @actorId
            AND (@unreadOnly = 0 OR m.read_at IS NULL)
            AND (@afterAt IS NULL OR m.created_at < @afterAt OR (m.created_at = @afterAt AND m.mention_id < @afterId))
          ORDER BY m.created_at DESC, m.mention_id DESC LIMIT @limit`,
      ),
      unread: db
        .prepare('SELECT COUNT(*) FROM mentions WHERE workspace_id = ? AND mentioned_actor_id = ? AND read_at IS NULL')
        .pluck(),
      markRead: db.prepare(
        'UPDATE mentions SET read_at = COALESCE(read_at, @now) WHERE workspace_id = @workspaceId AND mentioned_actor_id = @actorId AND mention_id = @mentionId',
      ),
      markUnread: db.prepare(
        'UPDATE mentions SET read_at = NULL WHERE workspace_id = @workspaceId AND mentioned_actor_id = @actorId AND mention_id = @mentionId',
      ),
      markAllRead: db.prepare(
        'UPDATE mentions SET read_at = @now WHERE workspace_id = @workspaceId AND mentioned_actor_id = @actorId AND read_at IS NULL',
      ),
    };
  }

  /** The workspace's active people who can be mentioned. */
  people(workspaceId: string): Mentionable[] {
    return this.stmt.people.all(workspaceId) as Mentionable[];
  }

  /** Makes the comment mention exactly these people; mentions that stay keep whether they were read. */
  replace(workspaceId: string, commentId: string, actorIds: readonly string[], now: string): void {
    const before = new Set(this.stmt.ofComment.all(commentId) as string[]);
    for (const actorId of actorIds) if (!before.has(actorId)) this.stmt.insert.run({ mentionId: newId('mnt'), workspaceId, commentId, actorId, now });
    const kept = new Set(actorIds);
    for (const actorId of before) if (!kept.has(actorId)) this.stmt.drop.run(commentId, actorId);
  }

  page(workspaceId: string, actorId: string, { unreadOnly, after, limit }: MentionPage): MentionRow[] {
    return this.stmt.page.all({
      workspaceId, actorId, unreadOnly: unreadOnly ? 1 : 0, afterAt: after?.created_at ?? null, afterId: after?.mention_id ?? null, limit,
    }) as MentionRow[];
  }

  unreadCount(workspaceId: string, actorId: string): number {
    return this.stmt.unread.get(workspaceId, actorId) as number;
  }

  /** Marks one of the person's mentions read or unread; false when it is not theirs. */
  setRead(workspaceId: string, actorId: string, mentionId: string, read: boolean, now: string): boolean {
    const statement = read ? this.stmt.markRead : this.stmt.markUnread;
    return statement.run({ workspaceId, actorId, mentionId, now }).changes > 0;
  }

  markAllRead(workspaceId: string, actorId: string, now: string): number {
    return this.stmt.markAllRead.run({ workspaceId, actorId, now }).changes;
  }
}
