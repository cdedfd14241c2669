import type { Db } from '../../infra/database.js';
import { redactSecrets } from '../../infra/redaction.js';
import { newId } from '../../infra/secrets.js';

export interface OutboxMessage {
  message_id: string;
  to_email: string;
  subject: string;
  body: string;
  created_at: string;
}

/** How many locally delivered messages are kept readable in memory. */
const READABLE_LIMIT = 2000;

/**
 * Locally delivered mail. The database keeps a record of each message with its codes and links
 * redacted; the readable text (what the console printed, what the development outbox answers) lives
 * only in this process's memory, so no code or token is ever stored in the clear.
 */
export class OutboxRepository {
  private readonly readable: OutboxMessage[] = [];
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare('INSERT INTO outbox (message_id, to_email, subject, body, created_at) VALUES (?, ?, ?, ?, ?)'),
      purge: db.prepare('DELETE FROM outbox WHERE created_at < ?'),
    };
  }

  add(toEmail: string, subject: string, body: string, createdAt: string): OutboxMessage {
    const message = { message_id: newId('msg'), to_email: toEmail, subject, body, created_at: createdAt };
    this.stmt.insert.run(message.message_id, toEmail, redactSecrets(subject), redactSecrets(body), createdAt);
    this.readable.push(message);
    if (this.readable.length > READABLE_LIMIT) this.readable.shift();
    return message;
  }

  /** The readable mail of this run sent to the address, newest first. */
  listFor(toEmail: string, limit: number): OutboxMessage[] {
    const found: OutboxMessage[] = [];
    for (let index = this.readable.length - 1; index >= 0 && found.length < limit; index -= 1) {
      if (this.readable[index]!.to_email === toEmail) found.push(this.readable[index]!);
    }
    return found;
  }

  /** Drops mail older than the given time, readable and recorded alike. */
  purgeBefore(before: string): void {
    this.stmt.purge.run(before);
    const firstKept = this.readable.findIndex((message) => message.created_at >= before);
    this.readable.splice(0, firstKept < 0 ? this.readable.length : firstKept);
  }
}
