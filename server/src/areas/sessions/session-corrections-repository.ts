import type { Db } from '../../infra/database.js';

/** SQL for review marks and deletion of tracked sessions. */
export class SessionCorrectionsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      review: db.prepare('UPDATE sessions SET reviewed_at = ?, review_note = ?, updated_at = ? WHERE session_id = ?'),
      remove: db.prepare('DELETE FROM sessions WHERE session_id = ?'),
      unlinkPlate: db.prepare('UPDATE plate_items SET linked_session_id = NULL WHERE linked_session_id = ?'),
    };
  }

  markReviewed(sessionId: string, note: string | null, now: string): void {
    this.stmt.review.run(now, note, now, sessionId);
  }

  remove(sessionId: string): void {
    this.stmt.unlinkPlate.run(sessionId);
    this.stmt.remove.run(sessionId);
  }
}
