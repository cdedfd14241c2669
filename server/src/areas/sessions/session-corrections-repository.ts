import type { Db } from '../../infra/database.js';
import type { SessionRow } from './sessions-repository.js';

/** SQL for corrections made after tracking: times, review marks, archiving and deletion. */
export class SessionCorrectionsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      setTimes: db.prepare(
        'UPDATE sessions SET started_at = @startedAt, closed_at = @closedAt, actual_duration_min = @actualMin, time_edited_at = @now, updated_at = @now WHERE session_id = @sessionId',
      ),
      dropPauses: db.prepare('DELETE FROM session_pauses WHERE session_id = ?'),
      review: db.prepare('UPDATE sessions SET reviewed_at = ?, review_note = ?, updated_at = ? WHERE session_id = ?'),
      archive: db.prepare('UPDATE sessions SET archived_at = ?, updated_at = ? WHERE session_id = ?'),
      remove: db.prepare('DELETE FROM sessions WHERE session_id = ?'),
      unlinkPlate: db.prepare('UPDATE plate_items SET linked_session_id = NULL WHERE linked_session_id = ?'),
      overlapping: db.prepare(
        "SELECT * FROM sessions WHERE actor_id = @actorId AND session_id <> @sessionId AND archived_at IS NULL " +
          "AND started_at < @end AND COALESCE(closed_at, @now) > @start ORDER BY started_at",
      ),
    };
  }

  /** Sets a session's span; a closed session's tracked minutes become the span (manual edits flatten pauses). */
  setTimes(sessionId: string, startedAt: string, closedAt: string | null, actualMin: number | null, now: string): void {
    this.stmt.setTimes.run({ sessionId, startedAt, closedAt, actualMin, now });
    if (closedAt !== null) this.stmt.dropPauses.run(sessionId);
  }

  markReviewed(sessionId: string, note: string | null, now: string): void {
    this.stmt.review.run(now, note, now, sessionId);
  }

  archive(sessionId: string, now: string): void {
    this.stmt.archive.run(now, now, sessionId);
  }

  remove(sessionId: string): void {
    this.stmt.unlinkPlate.run(sessionId);
    this.stmt.remove.run(sessionId);
  }

  /** The actor's other sessions whose span (to the close, or now) meets [start, end). */
  overlapping(actorId: string, sessionId: string, start: string, end: string, now: string): SessionRow[] {
    return this.stmt.overlapping.all({ actorId, sessionId, start, end, now }) as SessionRow[];
  }
}
