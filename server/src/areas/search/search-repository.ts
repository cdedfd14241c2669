import type { Db } from '../../infra/database.js';
import { likePrefix } from './search-text.js';

export interface SearchHit {
  entity_type: string;
  entity_id: string;
  title: string;
  status: string | null;
  project_name: string | null;
  updated_at: string;
  description?: string | null;
  /** A session's tags as JSON text. */
  tags_json?: string | null;
}

/** The kinds to keep, as JSON text for json_each; null keeps every kind. */
const typesParam = (types: string[] | null) => (types === null ? null : JSON.stringify(types));

// Columns and joins shared by the keyword and the typo-tolerant text queries.
const TEXT_SELECT = `SELECT e.entity_type, e.entity_id, e.title, e.status, p.name AS project_name, e.updated_at,
    t.description AS description, s.user_tags_json AS tags_json`;
const TEXT_JOINS = `LEFT JOIN projects p ON p.project_id = e.project_id
    LEFT JOIN tasks t ON e.entity_type = 'task' AND t.task_id = e.entity_id
    LEFT JOIN sessions s ON e.entity_type = 'session' AND s.session_id = e.entity_id`;
const TEXT_SCOPE = `e.workspace_id = @workspaceId AND (e.actor_id IS NULL OR e.actor_id = @actorId)
    AND (@types IS NULL OR e.entity_type IN (SELECT value FROM json_each(@types)))`;

/**
 * The searchable records: full-text over sessions, plate notes, tasks, goals and projects (the search_fts
 * index kept by triggers), and name prefixes over members and tags. Private kinds match only their owner.
 */
export class SearchRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      // Exact titles first, then titles starting with the text, then FTS rank, then the newest.
      text: db.prepare(
        `${TEXT_SELECT}
           FROM search_fts
           JOIN search_entries e ON e.entry_id = search_fts.rowid
           ${TEXT_JOINS}
          WHERE search_fts MATCH @match AND ${TEXT_SCOPE}
          ORDER BY lower(e.title) = @exact DESC, lower(e.title) LIKE @prefix ESCAPE '\\' DESC, bm25(search_fts), e.updated_at DESC
          LIMIT @limit`,
      ),
      // Titles sharing three-letter runs with the query, most shared first: a second chance for typos.
      trigrams: db.prepare(
        `${TEXT_SELECT}
           FROM search_trigrams
           JOIN search_entries e ON e.entry_id = search_trigrams.rowid
           ${TEXT_JOINS}
          WHERE search_trigrams MATCH @match AND ${TEXT_SCOPE}
          ORDER BY bm25(search_trigrams), e.updated_at DESC
          LIMIT @limit`,
      ),
      members: db.prepare(
        `SELECT 'person' AS entity_type, m.actor_id AS entity_id, u.display_name AS title, NULL AS status, NULL AS project_name, m.created_at AS updated_at
           FROM members m JOIN users u ON u.user_id = m.user_id
          WHERE m.workspace_id = @workspaceId AND m.is_active = 1
            AND (u.display_name LIKE @prefix ESCAPE '\\' OR u.display_name LIKE @wordPrefix ESCAPE '\\' OR u.email LIKE @prefix ESCAPE '\\')
          ORDER BY u.display_name LIMIT @limit`,
      ),
      tags: db.prepare(
        `SELECT 'tag' AS entity_type, tag_id AS entity_id, name AS title, NULL AS status, NULL AS project_name, last_used_at AS updated_at
           FROM tags WHERE workspace_id = @workspaceId AND name LIKE @prefix ESCAPE '\\'
          ORDER BY use_count DESC, last_used_at DESC LIMIT @limit`,
      ),
    };
  }

  /** Records whose words start with the query's words; `match` is an FTS query built by ftsQuery. */
  matchText(workspaceId: string, actorId: string, match: string, text: string, limit: number, types: string[] | null = null): SearchHit[] {
    const exact = text.trim().toLowerCase();
    return this.stmt.text.all({ workspaceId, actorId, match, exact, prefix: likePrefix(exact), limit, types: typesParam(types) }) as SearchHit[];
  }

  /** Records sharing three-letter runs with the query; `match` is an FTS query built by trigramQuery. */
  matchTrigrams(workspaceId: string, actorId: string, match: string, limit: number, types: string[] | null = null): SearchHit[] {
    return this.stmt.trigrams.all({ workspaceId, actorId, match, limit, types: typesParam(types) }) as SearchHit[];
  }

  /** Active members whose name (or a word of it) or e-mail starts with the text. */
  matchMembers(workspaceId: string, text: string, limit: number): SearchHit[] {
    const start = text.trim();
    return this.stmt.members.all({ workspaceId, prefix: likePrefix(start), wordPrefix: `% ${likePrefix(start)}`, limit }) as SearchHit[];
  }

  /** Tags starting with the text (a leading hash sign ignored), most used first. */
  matchTags(workspaceId: string, text: string, limit: number): SearchHit[] {
    return this.stmt.tags.all({ workspaceId, prefix: likePrefix(text.trim().replace(/^#/, '')), limit }) as SearchHit[];
  }
}
