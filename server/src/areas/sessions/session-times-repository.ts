import type { Db } from '../../infra/database.js';
import type { SessionRow } from './sessions-repository.js';

/** The SQL of manual time edits: spans, archiving and pause clipping. */
export class SessionTimesRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      // Sessions of the actor that may touch [from, to]: started before `to`, and closed after `from` or still open.
      around: db.prepare(
        `SELECT * FROM sessions WHERE actor_id = ? AND archived_at IS NULL AND session_id <> ? AND started_at < ?
           AND (closed_at IS NULL OR closed_at > ?) ORDER BY started_at LIMIT 500`,
      ),
      setSpan: db.prepare(
        'UPDATE sessions SET started_at = ?, closed_at = ?, actual_duration_min = ?, updated_at = ? WHERE session_id = ?',
      ),
      setReason: db.prepare('UPDATE sessions SET last_edit_reason = ?, updated_at = ? WHERE session_id = ?'),
      archive: db.prepare('UPDATE sessions SET archived_at = ?, updated_at = ? WHERE session_id = ? AND archived_at IS NULL'),
      dropClosedPauses: db.prepare('DELETE FROM session_pauses WHERE session_id = ? AND resumed_at IS NOT NULL'),
      dropPausesOutside: db.prepare('DELETE FROM session_pauses WHERE session_id = ? AND (COALESCE(resumed_at, ?) <= ? OR paused_at >= ?)'),
      clipPauseStarts: db.prepare('UPDATE session_pauses SET paused_at = ? WHERE session_id = ? AND paused_at < ?'),
      clipPauseEnds: db.prepare('UPDATE session_pauses SET resumed_at = ? WHERE session_id = ? AND resumed_at > ?'),
      archivedAt: db.prepare('SELECT archived_at, last_edit_reason FROM sessions WHERE session_id = ?'),
    };
  }

  around(actorId: string, exceptId: string, fromIso: string, toIso: string): SessionRow[] {
    return this.stmt.around.all(actorId, exceptId, toIso, fromIso) as SessionRow[];
  }

  setSpan(sessionId: string, startedAt: string, closedAt: string | null, actualMin: number | null, now: string): void {
    this.stmt.setSpan.run(startedAt, closedAt, actualMin, now, sessionId);
  }

  setReason(sessionId: string, reason: string | null, now: string): void {
    this.stmt.setReason.run(reason, now, sessionId);
  }

  archive(sessionId: string, now: string): void {
    this.stmt.archive.run(now, now, sessionId);
  }

  /** A manual edit flattens the pauses of a span: finished pauses go; an open one (the session is paused) stays. */
  flattenPauses(sessionId: string): void {
    this.stmt.dropClosedPauses.run(sessionId);
  }

  /** Keeps only the parts of pauses inside [start, end] (end null: still running). */
  clipPauses(sessionId: string, startIso: string, endIso: string | null): void {
    const far = '9999-12-31T00:00:00.000Z';
    this.stmt.dropPausesOutside.run(sessionId, far, startIso, endIso ?? far);
    this.stmt.clipPauseStarts.run(startIso, sessionId, startIso);
    if (endIso) this.stmt.clipPauseEnds.run(endIso, sessionId, endIso);
  }

  editState(sessionId: string): { archived_at: string | null; last_edit_reason: string | null } | null {
    return (this.stmt.archivedAt.get(sessionId) as { archived_at: string | null; last_edit_reason: string | null } | undefined) ?? null;
  }
}
