// The notification record as the server lists it and the stream pushes it.

export interface AppNotification {
  notification_id: string;
  type?: string;
  /** Older records name their type here. */
  notification_type?: string;
  payload?: Record<string, unknown> | null;
  read_at?: string | null;
  created_at: string;
}

export const REMINDER_DUE = 'reminder.due';
export const INACTIVITY_CHECK = 'session.inactivity_check';
export const NO_ACTIVE_SESSION_PROMPT = 'no_active_session_prompt';
const MAGIC_LINK = 'magic_link';

export function notificationType(notification: AppNotification): string {
  return notification.type ?? notification.notification_type ?? '';
}

export function payloadOf(notification: AppNotification): Record<string, unknown> {
  return notification.payload ?? {};
}

/** A payload member as text, or undefined when it is absent, empty or not text. */
export function payloadText(notification: AppNotification, key: string): string | undefined {
  const value = payloadOf(notification)[key];
  return typeof value === 'string' && value !== '' ? value : undefined;
}

export function isUnread(notification: AppNotification): boolean {
  return !notification.read_at;
}

/** Unread notifications, magic-link records excluded. */
export function unreadCount(notifications: readonly AppNotification[]): number {
  return notifications.filter((n) => isUnread(n) && notificationType(n) !== MAGIC_LINK).length;
}

/** The badge text: the count, "9+" above nine, nothing at zero. */
export function badgeText(count: number): string {
  if (count <= 0) return '';
  return count > 9 ? '9+' : String(count);
}
