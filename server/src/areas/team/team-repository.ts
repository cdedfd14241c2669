import type { Db } from '../../infra/database.js';

export interface TeamMemberRow {
  actor_id: string;
  display_name: string;
  email: string;
  role: string;
  avatar_url: string | null;
}

export interface TeamActivityRow extends TeamMemberRow {
  session_id: string | null;
  intent_text: string | null;
  session_state: string | null;
  started_at: string | null;
  visibility: string | null;
}

/** The workspace's active members, and what each is working on right now. */
export class TeamRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      members: db.prepare(
        `SELECT m.actor_id, u.display_name, u.email, m.role, u.avatar_url
           FROM members m JOIN users u ON u.user_id = m.user_id
          WHERE m.workspace_id = ? AND m.is_active = 1
          ORDER BY u.display_name COLLATE NOCASE`,
      ),
      // The one-current-session index makes the join a lookup per member.
      activity: db.prepare(
        `SELECT m.actor_id, u.display_name, u.email, m.role, u.avatar_url,
                s.session_id, s.intent_text, s.state AS session_state, s.started_at, s.visibility
           FROM members m JOIN users u ON u.user_id = m.user_id
           LEFT JOIN sessions s ON s.actor_id = m.actor_id AND s.state IN ('active', 'paused')
          WHERE m.workspace_id = ? AND m.is_active = 1
          ORDER BY u.display_name COLLATE NOCASE`,
      ),
    };
  }

  members(workspaceId: string): TeamMemberRow[] {
    return this.stmt.members.all(workspaceId) as TeamMemberRow[];
  }

  activity(workspaceId: string): TeamActivityRow[] {
    return this.stmt.activity.all(workspaceId) as TeamActivityRow[];
  }
}
