// The live notification stream. A browser's event stream cannot send headers, so each opening first asks for a
// short-lived single-use stream ticket with the bearer token and puts the ticket (never the access token) in the
// address. A ticket cannot be reused, so after an error the stream is reopened with a fresh one.
import { apiClient } from '../../core/api/api-client';
import { SERVER_ORIGIN } from '../../core/config';
import type { AppNotification } from './notification-types';

const RETRY_FIRST_MS = 2_000;
const RETRY_MAX_MS = 30_000;

export interface StreamHandlers {
  onNotification(notification: AppNotification): void;
  /** Called on every successful opening; `reopened` is false only for the first. */
  onOpen(reopened: boolean): void;
}

function parse(data: unknown): AppNotification | null {
  if (typeof data !== 'string') return null;
  try {
    const value = JSON.parse(data) as AppNotification;
    return value && typeof value === 'object' && typeof value.notification_id === 'string' ? value : null;
  } catch {
    return null;
  }
}

/** Opens the stream and keeps it open until the returned function is called. */
export function openNotificationStream(handlers: StreamHandlers): () => void {
  if (typeof EventSource === 'undefined') return () => {};
  let stopped = false;
  let source: EventSource | null = null;
  let retryTimer: number | undefined;
  let retryMs = RETRY_FIRST_MS;
  let openedBefore = false;

  const onMessage = (event: MessageEvent) => {
    const notification = parse(event.data);
    if (notification) handlers.onNotification(notification);
  };

  const scheduleRetry = () => {
    if (stopped) return;
    retryTimer = window.setTimeout(() => void connect(), retryMs);
    retryMs = Math.min(RETRY_MAX_MS, retryMs * 2);
  };

  async function connect(): Promise<void> {
    let ticket: string;
    try {
      ticket = (await apiClient.post<{ data: { ticket: string } }>('/notifications/stream-ticket', {}, { silent: true })).data.ticket;
    } catch {
      scheduleRetry();
      return;
    }
    if (stopped) return;
    const opened = new EventSource(`${SERVER_ORIGIN}/v1/notifications/stream?token=${encodeURIComponent(ticket)}`);
    source = opened;
    opened.addEventListener('notification', onMessage as EventListener);
    opened.onmessage = onMessage;
    opened.onopen = () => {
      retryMs = RETRY_FIRST_MS;
      handlers.onOpen(openedBefore);
      openedBefore = true;
    };
    opened.onerror = () => {
      opened.close();
      if (source === opened) source = null;
      scheduleRetry();
    };
  }

  void connect();
  return () => {
    stopped = true;
    window.clearTimeout(retryTimer);
    source?.close();
  };
}
