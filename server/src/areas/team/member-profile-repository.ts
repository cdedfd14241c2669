import type { Db } from '../../infra/database.js';

export interface ProfileSessionRow {
  session_id: string;
  intent_text: string;
  state: string;
  visibility: 'normal' | 'busy';
  started_at: string;
  closed_at: string | null;
  actual_duration_min: number | null;
  project_name: string | null;
  goal_title: string | null;
}

/** A member's sessions for their profile page, newest first. */
export class MemberProfileRepository {
  private readonly recent;

  constructor(db: Db) {
    // Served by the (actor_id, started_at) index over sessions that are not archived.
    this.recent = db.prepare(
      `SELECT s.session_id, s.intent_text, s.state, s.visibility, s.started_at, s.closed_at, s.actual_duration_min,
              p.name AS project_name, g.title AS goal_title
         FROM sessions s
         LEFT JOIN projects p ON p.project_id = s.project_id
         LEFT JOIN goals g ON g.goal_id = s.goal_id
        WHERE s.actor_id = @actorId AND s.archived_at IS NULL AND s.started_at >= @since
        ORDER BY s.started_at DESC
        LIMIT @limit`,
    );
  }

  recentSessions(actorId: string, since: string, limit: number): ProfileSessionRow[] {
    return this.recent.all({ actorId, since, limit }) as ProfileSessionRow[];
  }
}
