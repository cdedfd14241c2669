/** The close code with which the server refuses a live connection for good (sign-in, access). */
export const REFUSED_CLOSE_CODE = 4001;
export const CLOSES_BEFORE_PAUSE = 5;
export const CLOSE_WINDOW_MS = 10_000;

export const REFUSED_FALLBACK_MESSAGE = 'The server ran into a problem setting up real-time sync. Your edits are still saved.';
export const FLOODING_MESSAGE = `Lost connection ${CLOSES_BEFORE_PAUSE} times in a row. Auto-reconnect paused to avoid flooding the server.`;

/**
 * Decides whether the live connection may reconnect after a close: never after a refusal (4001), and not
 * after five closes within ten seconds; a successful connection starts the count again.
 */
export class ReconnectGuard {
  private closes: number[] = [];

  opened(): void {
    this.closes = [];
  }

  /** The reason reconnecting stops, or null to reconnect. */
  closed(code: number, reason: string, now: number): string | null {
    if (code === REFUSED_CLOSE_CODE) return reason.trim() || REFUSED_FALLBACK_MESSAGE;
    this.closes = [...this.closes.filter((at) => now - at < CLOSE_WINDOW_MS), now];
    return this.closes.length >= CLOSES_BEFORE_PAUSE ? FLOODING_MESSAGE : null;
  }

  /** The user asked to connect again. */
  reset(): void {
    this.closes = [];
  }
}
