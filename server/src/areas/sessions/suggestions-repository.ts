import type { Db } from '../../infra/database.js';
import { likePrefix } from '../search/search-text.js';

export interface SessionSuggestionRow {
  session_id: string;
  intent_text: string;
  user_tags_json: string;
  goal_id: string | null;
  project_id: string | null;
  project_name: string | null;
  started_at: string;
}

/**
 * What a person worked on before, for starting it again: their latest session per distinct intent, and how
 * often they linked each goal and project (to rank the pickers).
 */
export class SuggestionsRepository {
  private readonly stmt;

  constructor(db: Db) {
    // SQLite takes the bare columns of a MAX() aggregate from the row holding the maximum: the latest session.
    const latestPerIntent = (filter: string) =>
      db.prepare(
        `SELECT s.session_id, s.intent_text, s.user_tags_json, s.goal_id, s.project_id, p.name AS project_name, s.started_at
           FROM (SELECT session_id, intent_text, user_tags_json, goal_id, project_id, MAX(started_at) AS started_at
                   FROM sessions
                  WHERE actor_id = @actorId AND state NOT IN ('active', 'paused') AND trim(intent_text) <> '' ${filter}
                  GROUP BY lower(trim(intent_text))) s
           LEFT JOIN projects p ON p.project_id = s.project_id
          ORDER BY s.started_at DESC
          LIMIT @limit`,
      );
    this.stmt = {
      recent: latestPerIntent(''),
      matching: latestPerIntent(`AND (intent_text LIKE @contains ESCAPE '\\')`),
      goalUse: db.prepare(
        'SELECT goal_id AS id, COUNT(*) AS uses FROM sessions WHERE actor_id = ? AND goal_id IS NOT NULL AND started_at >= ? GROUP BY goal_id',
      ),
      projectUse: db.prepare(
        'SELECT project_id AS id, COUNT(*) AS uses FROM sessions WHERE actor_id = ? AND project_id IS NOT NULL AND started_at >= ? GROUP BY project_id',
      ),
    };
  }

  /** The latest session of each distinct intent, newest first; with a query, intents containing it. */
  latestIntents(actorId: string, query: string | null, limit: number): SessionSuggestionRow[] {
    const text = query?.trim() ?? '';
    return (text === ''
      ? this.stmt.recent.all({ actorId, limit })
      : this.stmt.matching.all({ actorId, limit, contains: `%${likePrefix(text)}` })) as SessionSuggestionRow[];
  }

  /** How many of the person's sessions since `since` were linked to each goal or project. */
  linkCounts(actorId: string, kind: 'goal' | 'project', since: string): Map<string, number> {
    const rows = (kind === 'goal' ? this.stmt.goalUse : this.stmt.projectUse).all(actorId, since) as Array<{ id: string; uses: number }>;
    return new Map(rows.map((row) => [row.id, row.uses]));
  }
}
