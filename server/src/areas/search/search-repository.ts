import type { Db } from '../../infra/database.js';
import { likePrefix, wordsMatch } from './search-text.js';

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

/**
 * A record the words matched, before its details are read: its index row (a higher row is a newer record),
 * its title and, for a document, the opening of its text.
 */
export interface IndexedHit {
  entry_id: number;
  entity_type: string;
  entity_id: string;
  title: string;
  opening: string | null;
}

/** The kinds searched by their words, as search_entries names them. */
export const TEXT_KINDS = ['session', 'plate_note', 'task', 'goal', 'project', 'client', 'team', 'document'] as const;
export type TextKind = (typeof TEXT_KINDS)[number];

/** The index's one-token names of who may find a record (see the search_index migration). */
const hex = (id: string) => Buffer.from(id, 'utf8').toString('hex');
const scopeMatch = (workspaceId: string, actorId: string) => `{scope}: (w${hex(workspaceId)} OR a${hex(actorId)})`;
const kindsMatch = (kinds: readonly TextKind[]) => `{kind}: (${kinds.map((kind) => kind.replace(/_/g, '')).join(' OR ')})`;

/** How long a document's text may be to stand as its description. */
const DESCRIPTION_CHARS = 200;

const OPENING = `CASE e.entity_type WHEN 'document' THEN substr(e.body, 1, ${DESCRIPTION_CHARS}) END`;
const INDEXED = `e.entry_id, e.entity_type, e.entity_id, e.title, ${OPENING} AS opening`;

/**
 * The searchable records: words over sessions, plate notes, tasks, goals, projects, clients, teams and
 * documents (the search_index kept by triggers, cut by its LIMIT inside the index), and name prefixes over
 * members and tags. Private kinds match only their owner, inside the index itself.
 */
export class SearchRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      // Newest index rows first; the workspace check repeats the scope token's for safety.
      words: db.prepare(
        `SELECT ${INDEXED}
           FROM (SELECT rowid FROM search_index WHERE search_index MATCH @match ORDER BY rowid DESC LIMIT @limit) m
           JOIN search_entries e ON e.entry_id = m.rowid
          WHERE e.workspace_id = @workspaceId
          ORDER BY m.rowid DESC`,
      ),
      exact: db.prepare(
        `SELECT ${INDEXED} FROM search_entries e
          WHERE e.workspace_id = @workspaceId AND lower(e.title) = @exact AND (e.actor_id IS NULL OR e.actor_id = @actorId)
            AND e.entity_type IN (SELECT value FROM json_each(@kinds))
          ORDER BY e.entry_id DESC LIMIT @limit`,
      ),
      // The few kept rows joined to their project, task and session; ranking and cutting never carry the joins.
      details: db.prepare(
        `SELECT e.entry_id, e.entity_type, e.entity_id, e.title, e.status, p.name AS project_name, e.updated_at,
                COALESCE(${OPENING}, t.description) AS description, s.user_tags_json AS tags_json
           FROM search_entries e
           LEFT JOIN projects p ON p.project_id = e.project_id
           LEFT JOIN tasks t ON e.entity_type = 'task' AND t.task_id = e.entity_id
           LEFT JOIN sessions s ON e.entity_type = 'session' AND s.session_id = e.entity_id
          WHERE e.entry_id IN (SELECT value FROM json_each(@entryIds)) AND e.workspace_id = @workspaceId`,
      ),
      // Whether any record (of any workspace) matches: one row of the index, at once.
      anyRecord: db.prepare(`SELECT 1 FROM search_index WHERE search_index MATCH @match LIMIT 1`).pluck(),
      // Words of the vocabulary in a range, for spelling corrections.
      termsBetween: db.prepare(`SELECT DISTINCT term FROM search_terms WHERE term >= @from AND term < @to AND col IN ('title', 'body') LIMIT @limit`).pluck(),
      members: db.prepare(
        `SELECT 'person' AS entity_type, m.actor_id AS entity_id, u.display_name AS title, NULL AS status, NULL AS project_name, m.created_at AS updated_at
           FROM members m JOIN users u ON u.user_id = m.user_id
          WHERE m.workspace_id = @workspaceId AND m.is_active = 1
            AND (u.display_name LIKE @prefix ESCAPE '\\' OR u.display_name LIKE @wordPrefix ESCAPE '\\' OR u.email LIKE @prefix ESCAPE '\\')
          ORDER BY u.display_name LIMIT @limit`,
      ),
      tags: db.prepare(
        `SELECT 'tag' AS entity_type, tag_id AS entity_id, name AS title, NULL AS status, NULL AS project_name, last_used_at AS updated_at
           FROM tags WHERE workspace_id = @workspaceId AND deleted_at IS NULL AND name LIKE @prefix ESCAPE '\\'
          ORDER BY use_count DESC, last_used_at DESC LIMIT @limit`,
      ),
    };
  }

  /**
   * Records the caller may see whose title and text match `match` (built in search-text), newest first; only
   * the given kinds when `kinds` is not null.
   */
  matchWords(workspaceId: string, actorId: string, kinds: readonly TextKind[] | null, match: string, limit: number): IndexedHit[] {
    // Words that no record holds together are told apart at once, before the caller's scope is walked.
    if (this.stmt.anyRecord.get({ match }) === undefined) return [];
    const scoped = `${match} AND ${scopeMatch(workspaceId, actorId)}${kinds === null ? '' : ` AND ${kindsMatch(kinds)}`}`;
    return this.stmt.words.all({ workspaceId, match: scoped, limit }) as IndexedHit[];
  }

  /** Records of the given kinds the caller may see whose title is the text itself (ignoring case), newest first. */
  matchExactTitle(workspaceId: string, actorId: string, text: string, kinds: readonly TextKind[], limit: number): IndexedHit[] {
    return this.stmt.exact.all({ workspaceId, actorId, exact: text.trim().toLowerCase(), kinds: JSON.stringify(kinds), limit }) as IndexedHit[];
  }

  /** The details of matched records of the workspace, by index row. */
  details(workspaceId: string, entryIds: number[]): Array<SearchHit & { entry_id: number }> {
    return this.stmt.details.all({ workspaceId, entryIds: JSON.stringify(entryIds) }) as Array<SearchHit & { entry_id: number }>;
  }

  /** Whether some indexed title or text has a word starting with `start`; the word itself is looked up first, as the cheaper probe. */
  hasWordStarting(start: string): boolean {
    const has = (prefix: boolean) => this.stmt.anyRecord.get({ match: wordsMatch([[{ word: start, prefix }]]) }) !== undefined;
    return has(false) || has(true);
  }

  /** Indexed words of titles and texts starting with `start` (folded like the index), at most `limit`. */
  wordsStarting(start: string, limit: number): string[] {
    return this.stmt.termsBetween.all({ from: start, to: `${start}\u{10FFFF}`, limit }) as string[];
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
