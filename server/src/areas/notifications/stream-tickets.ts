import type { Clock } from '../../infra/clock.js';
import { hashSecret, newToken } from '../../infra/secrets.js';

export const STREAM_TICKET_TTL_MS = 60_000;

export interface StreamTicketHolder {
  user_id: string;
  actor_id: string;
  workspace_id: string;
}

/**
 * Short-lived, single-use tickets that open the notification stream. A browser's event stream cannot send
 * headers, so the credential travels in the address; a ticket there replaces the access token, which would
 * otherwise sit in logs and proxies for its whole lifetime. Tickets live in memory only, hashed.
 */
export class StreamTickets {
  private readonly tickets = new Map<string, StreamTicketHolder & { expiresAt: number }>();

  constructor(private readonly clock: Clock) {}

  issue(holder: StreamTicketHolder): { ticket: string; expires_in: number } {
    this.prune();
    const ticket = newToken('zst');
    this.tickets.set(hashSecret(ticket), { ...holder, expiresAt: this.clock.now() + STREAM_TICKET_TTL_MS });
    return { ticket, expires_in: STREAM_TICKET_TTL_MS / 1000 };
  }

  /** The ticket's holder, once: a used, expired or unknown ticket answers null. */
  redeem(ticket: string): StreamTicketHolder | null {
    const key = hashSecret(ticket);
    const entry = this.tickets.get(key);
    this.tickets.delete(key);
    if (!entry || entry.expiresAt <= this.clock.now()) return null;
    const { expiresAt: _expiresAt, ...holder } = entry;
    return holder;
  }

  prune(): void {
    const now = this.clock.now();
    for (const [key, entry] of this.tickets) if (entry.expiresAt <= now) this.tickets.delete(key);
  }
}
