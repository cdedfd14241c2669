import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import { likePrefix } from '../search/search-text.js';

export interface TagRow {
  tag_id: string;
  name: string;
  use_count: number;
  last_used_at: string | null;
  created_at: string | null;
}

const COLUMNS = 'tag_id, name, use_count, CASE WHEN use_count > 0 THEN last_used_at END AS last_used_at, created_at';

/** The workspace's tag vocabulary: tags created here and tags first written in session intents. */
export class TagsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      list: db.prepare(
        `SELECT ${COLUMNS} FROM tags
          WHERE workspace_id = @workspaceId AND deleted_at IS NULL AND name LIKE @prefix ESCAPE '\\'
          ORDER BY use_count DESC, name LIMIT @limit OFFSET @offset`,
      ),
      count: db
        .prepare(`SELECT COUNT(*) FROM tags WHERE workspace_id = @workspaceId AND deleted_at IS NULL AND name LIKE @prefix ESCAPE '\\'`)
        .pluck(),
      byName: db.prepare(`SELECT ${COLUMNS}, deleted_at FROM tags WHERE workspace_id = ? AND name = ?`),
      find: db.prepare(`SELECT ${COLUMNS} FROM tags WHERE workspace_id = ? AND tag_id = ? AND deleted_at IS NULL`),
      insert: db.prepare(
        `INSERT INTO tags (tag_id, workspace_id, name, use_count, last_used_at, created_at, created_by_actor_id)
         VALUES (@tagId, @workspaceId, @name, 0, @now, @now, @actorId)`,
      ),
      restore: db.prepare('UPDATE tags SET deleted_at = NULL WHERE workspace_id = ? AND tag_id = ?'),
      remove: db.prepare('UPDATE tags SET deleted_at = ? WHERE workspace_id = ? AND tag_id = ? AND deleted_at IS NULL'),
    };
  }

  /** Live tags starting with `prefix` (any case), most used first, then by name. */
  list(workspaceId: string, prefix: string, limit: number, offset: number): { rows: TagRow[]; total: number } {
    const params = { workspaceId, prefix: likePrefix(prefix), limit, offset };
    return { rows: this.stmt.list.all(params) as TagRow[], total: this.stmt.count.get(params) as number };
  }

  find(workspaceId: string, tagId: string): TagRow | null {
    return (this.stmt.find.get(workspaceId, tagId) as TagRow | undefined) ?? null;
  }

  /**
   * Adds the tag to the vocabulary. A deleted tag of the same name (any case) comes back with its count;
   * `existed` tells that a live one was already there.
   */
  create(workspaceId: string, actorId: string, name: string, now: string): { tag: TagRow; existed: boolean } {
    const same = this.stmt.byName.get(workspaceId, name) as (TagRow & { deleted_at: string | null }) | undefined;
    if (same) {
      if (same.deleted_at === null) return { tag: this.find(workspaceId, same.tag_id)!, existed: true };
      this.stmt.restore.run(workspaceId, same.tag_id);
      return { tag: this.find(workspaceId, same.tag_id)!, existed: false };
    }
    const tagId = newId('tag');
    this.stmt.insert.run({ tagId, workspaceId, name, now, actorId });
    return { tag: this.find(workspaceId, tagId)!, existed: false };
  }

  /** Hides the tag from the vocabulary; sessions keep the text they wrote. False when there was none. */
  remove(workspaceId: string, tagId: string, now: string): boolean {
    return this.stmt.remove.run(now, workspaceId, tagId).changes > 0;
  }
}
