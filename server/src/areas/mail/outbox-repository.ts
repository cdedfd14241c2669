import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface OutboxMessage {
  message_id: string;
  to_email: string;
  subject: string;
  body: string;
  created_at: string;
}

export class OutboxRepository {
  private readonly insert;
  private readonly byRecipient;
  private readonly purge;

  constructor(db: Db) {
    this.insert = db.prepare(
      'INSERT INTO outbox (message_id, to_email, subject, body, created_at) VALUES (?, ?, ?, ?, ?)',
    );
    this.byRecipient = db.prepare(
      'SELECT * FROM outbox WHERE to_email = ? ORDER BY created_at DESC, rowid DESC LIMIT ?',
    );
    this.purge = db.prepare('DELETE FROM outbox WHERE created_at < ?');
  }

  add(toEmail: string, subject: string, body: string, createdAt: string): OutboxMessage {
    const message = { message_id: newId('msg'), to_email: toEmail, subject, body, created_at: createdAt };
    this.insert.run(message.message_id, toEmail, subject, body, createdAt);
    return message;
  }

  /** Newest first. */
  listFor(toEmail: string, limit: number): OutboxMessage[] {
    return this.byRecipient.all(toEmail, limit) as OutboxMessage[];
  }

  /** Drops mail older than the given time; it holds sign-in codes and links in the clear. */
  purgeBefore(before: string): void {
    this.purge.run(before);
  }
}
