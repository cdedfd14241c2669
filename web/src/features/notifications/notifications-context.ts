// The notification holder's value and the hook that reads it; the holder itself is NotificationsProvider.
import { createContext, useContext } from 'react';
import type { AppNotification } from './notification-types';

export interface NotificationsValue {
  /** Newest first, as the server lists them. */
  notifications: AppNotification[];
  unreadCount: number;
  markRead(id: string): Promise<void>;
  markAllRead(): Promise<void>;
}

export const NotificationsContext = createContext<NotificationsValue | null>(null);

export function useNotifications(): NotificationsValue {
  const value = useContext(NotificationsContext);
  if (!value) throw new Error('useNotifications must be used within NotificationsProvider');
  return value;
}
