import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ReactionRow {
  reaction_id: string;
  actor_id: string;
  emoji: string;
  display_name: string | null;
}

export class ReactionsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      onSession: db.prepare(
        `SELECT r.reaction_id, r.actor_id, r.emoji, u.display_name FROM reactions r
         LEFT JOIN members m ON m.actor_id = r.actor_id LEFT JOIN users u ON u.user_id = m.user_id
         WHERE r.workspace_id = ? AND r.session_id = ? ORDER BY r.created_at, r.rowid`,
      ),
      insert: db.prepare(
        'INSERT INTO reactions (reaction_id, workspace_id, session_id, actor_id, emoji, created_at) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (session_id, actor_id, emoji) DO NOTHING',
      ),
      own: db.prepare('SELECT reaction_id FROM reactions WHERE session_id = ? AND actor_id = ? AND emoji = ?').pluck(),
      remove: db.prepare('DELETE FROM reactions WHERE workspace_id = ? AND reaction_id = ? AND actor_id = ?'),
    };
  }

  onSession(workspaceId: string, sessionId: string): ReactionRow[] {
    return this.stmt.onSession.all(workspaceId, sessionId) as ReactionRow[];
  }

  /** Adds the reaction (once per person and emoji) and answers its id. */
  add(workspaceId: string, sessionId: string, actorId: string, emoji: string, now: string): string {
    this.stmt.insert.run(newId('rct'), workspaceId, sessionId, actorId, emoji, now);
    return this.stmt.own.get(sessionId, actorId, emoji) as string;
  }

  removeOwn(workspaceId: string, reactionId: string, actorId: string): boolean {
    return this.stmt.remove.run(workspaceId, reactionId, actorId).changes === 1;
  }
}
