import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { forbidden, found } from '../../infra/errors.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { Db } from '../../infra/database.js';
import type { PrivateRecordAudit } from '../audit/private-record-audit.js';
import type { SessionCorrectionsRepository } from './session-corrections-repository.js';
import type { SessionRow, SessionsRepository } from './sessions-repository.js';

/** Corrections of tracked sessions by their owner: review marks and deletion. */
export class SessionCorrectionsService {
  constructor(
    private readonly deps: { db: Db; clock: Clock; sessions: SessionsRepository; corrections: SessionCorrectionsRepository; audit: PrivateRecordAudit<SessionRow> },
  ) {}

  private own(member: MemberRow, sessionId: string): SessionRow {
    const session = found(this.deps.sessions.find(member.workspace_id, sessionId), 'Session');
    if (session.actor_id !== member.actor_id) throw forbidden("Only the session's owner can change it");
    return session;
  }

  review(member: MemberRow, sessionId: string, note: string | null | undefined): SessionRow {
    const session = this.own(member, sessionId);
    const trimmed = note?.trim() ? note.trim() : null;
    this.deps.corrections.markReviewed(session.session_id, trimmed, isoAt(this.deps.clock.now()));
    return this.deps.sessions.find(member.workspace_id, sessionId)!;
  }

  remove(member: MemberRow, sessionId: string): void {
    const session = this.own(member, sessionId);
    const now = isoAt(this.deps.clock.now());
    this.deps.db.transaction(() => {
      this.deps.corrections.remove(session.session_id);
      this.deps.audit.deleted(member, session, now);
    })();
  }
}
