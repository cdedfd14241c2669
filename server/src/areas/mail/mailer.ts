import nodemailer from 'nodemailer';
import type { SmtpConfig } from '../../infra/config.js';
import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { OutboxRepository } from './outbox-repository.js';

export interface MailMessage {
  to: string;
  subject: string;
  text: string;
}

export interface Mailer {
  send(message: MailMessage): Promise<void>;
}

/**
 * Local delivery: the message is stored in the outbox table (read by tests and the dev outbox endpoint)
 * and printed on the console so a person running the server can sign in.
 */
export class OutboxMailer implements Mailer {
  constructor(
    private readonly outbox: OutboxRepository,
    private readonly clock: Clock,
    private readonly print: (line: string) => void,
  ) {}

  async send(message: MailMessage): Promise<void> {
    this.outbox.add(message.to, message.subject, message.text, isoAt(this.clock.now()));
    this.print(`\n[outbox] To: ${message.to}\n[outbox] Subject: ${message.subject}\n${message.text}\n`);
  }
}

export class SmtpMailer implements Mailer {
  private readonly transport;

  constructor(private readonly config: SmtpConfig) {
    this.transport = nodemailer.createTransport({
      host: config.host,
      port: config.port,
      secure: config.secure,
      auth: config.user ? { user: config.user, pass: config.password ?? '' } : undefined,
    });
  }

  async send(message: MailMessage): Promise<void> {
    await this.transport.sendMail({ from: this.config.from, to: message.to, subject: message.subject, text: message.text });
  }
}
