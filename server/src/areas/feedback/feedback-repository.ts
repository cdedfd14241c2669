import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface NewFeedback {
  workspace_id: string;
  /** Null for an anonymous message. */
  actor_id: string | null;
  name: string | null;
  email: string | null;
  message: string;
  page: string | null;
  created_at: string;
}

/** Feedback messages, and every send per person for the rate limit (kept apart so anonymity holds). */
export class FeedbackRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO feedback (feedback_id, workspace_id, actor_id, name, email, message, page, created_at) ' +
          'VALUES (@feedback_id, @workspace_id, @actor_id, @name, @email, @message, @page, @created_at)',
      ),
      recordSend: db.prepare('INSERT INTO feedback_sends (actor_id, sent_at) VALUES (?, ?)'),
      countSince: db.prepare('SELECT COUNT(*) FROM feedback_sends WHERE actor_id = ? AND sent_at >= ?').pluck(),
      pruneBefore: db.prepare('DELETE FROM feedback_sends WHERE sent_at < ?'),
    };
  }

  sendsSince(actorId: string, since: string): number {
    return this.stmt.countSince.get(actorId, since) as number;
  }

  /** Stores the message and counts the send against its sender, in one transaction. */
  add(feedback: NewFeedback, senderActorId: string): string {
    const feedbackId = newId('fbk');
    this.db.transaction(() => {
      this.stmt.insert.run({ ...feedback, feedback_id: feedbackId });
      this.stmt.recordSend.run(senderActorId, feedback.created_at);
    })();
    return feedbackId;
  }

  pruneSendsBefore(at: string): void {
    this.stmt.pruneBefore.run(at);
  }
}
