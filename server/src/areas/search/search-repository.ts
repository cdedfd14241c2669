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

// The text queries rank and cut the matches first, then join the few kept rows to their project, task and
// session details: sorting thousands of matches never carries the joins. `order` lists the sort keys, each an
// expression over the index and "e" with its direction; the kept rows carry them as k0, k1, … to keep the order.
const ranked = (source: string, match: string, order: Array<[string, 'ASC' | 'DESC']>) => `
  SELECT r.entity_type, r.entity_id, r.title, r.status, p.name AS project_name, r.updated_at,
         t.description AS description, s.user_tags_json AS tags_json
    FROM (SELECT e.entity_type, e.entity_id, e.title, e.status, e.project_id, e.updated_at,
                 ${order.map(([key], i) => `${key} AS k${i}`).join(', ')}
            FROM ${source} JOIN search_entries e ON e.entry_id = ${source}.rowid
           WHERE ${match} AND e.workspace_id = @workspaceId AND (e.actor_id IS NULL OR e.actor_id = @actorId)
             AND (@types IS NULL OR e.entity_type IN (SELECT value FROM json_each(@types)))
           ORDER BY ${order.map(([, direction], i) => `k${i} ${direction}`).join(', ')} LIMIT @limit) r
    LEFT JOIN projects p ON p.project_id = r.project_id
    LEFT JOIN tasks t ON r.entity_type = 'task' AND t.task_id = r.entity_id
    LEFT JOIN sessions s ON r.entity_type = 'session' AND s.session_id = r.entity_id
   ORDER BY ${order.map(([, direction], i) => `r.k${i} ${direction}`).join(', ')}`;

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
        ranked('search_fts', 'search_fts MATCH @match', [
          ['lower(e.title) = @exact', 'DESC'],
          ["lower(e.title) LIKE @prefix ESCAPE '\\'", 'DESC'],
          ['bm25(search_fts)', 'ASC'],
          ['e.updated_at', 'DESC'],
        ]),
      ),
      // Titles sharing three-letter runs with the query, most shared first: a second chance for typos.
      trigrams: db.prepare(ranked('search_trigrams', 'search_trigrams MATCH @match', [['bm25(search_trigrams)', 'ASC'], ['e.updated_at', 'DESC']])),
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
