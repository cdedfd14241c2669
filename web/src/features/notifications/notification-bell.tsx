import { useState } from 'react';
import { IconButton } from '../../core/ui/button';
import { Bell } from '../../core/ui/icons';
import { badgeText } from './notification-types';
import { NotificationSheet } from './notification-sheet';
import { useNotifications } from './notifications-context';

/** The header's bell: the unread count as a badge ("9+" above nine); it opens the notification list. */
export function NotificationBell() {
  const { unreadCount } = useNotifications();
  const [open, setOpen] = useState(false);
  const badge = badgeText(unreadCount);
  return (
    <>
      <IconButton
        icon={Bell}
        label={unreadCount > 0 ? `Notifications, ${unreadCount} unread` : 'Notifications'}
        title="Notifications"
        badge={badge || undefined}
        onClick={() => setOpen(true)}
        data-unread={unreadCount}
      />
      <NotificationSheet open={open} onOpenChange={setOpen} />
    </>
  );
}
