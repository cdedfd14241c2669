import type { Db } from '../../infra/database.js';

export interface TeamMemberRow {
  actor_id: string;
  display_name: string;
  /** Empty for an agent, which has no mailbox. */
  email: string;
  role: string;
  avatar_url: string | null;
}

/** A member as the members list answers it: a person or an agent. */
export interface TeamListRow extends TeamMemberRow {
  actor_type: 'user' | 'agent';
}

export interface TeamActivityRow extends TeamMemberRow {
  session_id: string | null;
  intent_text: string | null;
  session_state: string | null;
  started_at: string | null;
  visibility: string | null;
  project_name: string | null;
  goal_title: string | null;
  last_session_id: string | null;
  last_intent_text: string | null;
  last_closed_at: string | null;
  last_visibility: string | null;
  last_project_name: string | null;
  last_goal_title: string | null;
}

/** The workspace's active members, and what each is working on right now. */
export class TeamRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      members: db.prepare(
        `SELECT m.actor_id, u.display_name, CASE WHEN m.role = 'agent' THEN '' ELSE u.email END AS email, m.role, u.avatar_url,
             CASE WHEN m.role = 'agent' THEN 'agent' ELSE 'user' END AS actor_type
           FROM members m JOIN users u ON u.user_id = m.user_id
          WHERE m.workspace_id = ? AND m.is_active = 1
          ORDER BY u.display_name COLLATE NOCASE`,
      ),
      // The one-current-session index makes the first join a lookup per member, and the closed-sessions
      // index (actor, closed_at) finds each member's last closed session by one seek.
      activity: db.prepare(
        `SELECT m.actor_id, u.display_name, u.email, m.role, u.avatar_url,
                s.session_id, s.intent_text, s.state AS session_state, s.started_at, s.visibility,
                sp.name AS project_name, sg.title AS goal_title,
                l.session_id AS last_session_id, l.intent_text AS last_intent_text, l.closed_at AS last_closed_at,
                l.visibility AS last_visibility, lp.name AS last_project_name, lg.title AS last_goal_title
           FROM members m JOIN users u ON u.user_id = m.user_id
           LEFT JOIN sessions s ON s.actor_id = m.actor_id AND s.state IN ('active', 'paused')
           LEFT JOIN projects sp ON sp.project_id = s.project_id
           LEFT JOIN goals sg ON sg.goal_id = s.goal_id
           LEFT JOIN sessions l ON l.session_id = (
                SELECT c.session_id FROM sessions c
                 WHERE c.actor_id = m.actor_id AND c.closed_at IS NOT NULL
                 ORDER BY c.closed_at DESC LIMIT 1)
           LEFT JOIN projects lp ON lp.project_id = l.project_id
           LEFT JOIN goals lg ON lg.goal_id = l.goal_id
          WHERE m.workspace_id = ? AND m.is_active = 1
          ORDER BY u.display_name COLLATE NOCASE`,
      ),
    };
  }

  members(workspaceId: string): TeamListRow[] {
    return this.stmt.members.all(workspaceId) as TeamListRow[];
  }

  activity(workspaceId: string): TeamActivityRow[] {
    return this.stmt.activity.all(workspaceId) as TeamActivityRow[];
  }
}
