import type { ReactNode } from 'react';

/**
 * PLACEHOLDER holder for notifications and reminders. It passes its children through until the notifications
 * feature provides the real state; it keeps its place in the layout's holder order.
 */
export function NotificationsProvider({ children }: { children: ReactNode }) {
  return children;
}
