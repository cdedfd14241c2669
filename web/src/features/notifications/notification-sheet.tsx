import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button } from '../../core/ui/button';
import { EmptyState } from '../../core/ui/empty-state';
import { Bell } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { sendHeartbeat } from '../sessions/session-api';
import { NotificationIcon } from './notification-icon';
import { notificationAge, notificationTarget, notificationText } from './notification-text';
import { type AppNotification, INACTIVITY_CHECK, isUnread, NO_ACTIVE_SESSION_PROMPT, notificationType, payloadText } from './notification-types';
import { useNotifications } from './notifications-context';
import { SilentModeControl } from './silent-mode-control';
import './notifications.css';

export const OPEN_COMMAND_PALETTE_EVENT = 'zobrin:open-command-palette';

async function confirmPresence(): Promise<void> {
  try {
    await sendHeartbeat('active', { silent: true });
    toast.success('Got it — keeping the session running.');
  } catch {
    toast.error('Could not register activity');
  }
}

async function stopSession(sessionId: string): Promise<void> {
  try {
    await apiClient.post(`/sessions/${encodeURIComponent(sessionId)}/close`, {}, { silent: true });
    publish({ kind: 'session:changed', session_id: null });
    toast.success('Session closed.');
  } catch {
    toast.error('Could not close session');
  }
}

function EntryActions({ notification, onClose }: { notification: AppNotification; onClose: () => void }) {
  const { markRead } = useNotifications();
  const type = notificationType(notification);
  const id = notification.notification_id;
  if (type === INACTIVITY_CHECK) {
    const sessionId = payloadText(notification, 'session_id');
    return (
      <div className="notification-entry__actions">
        <Button size="sm" tone="primary" onClick={() => void markRead(id).then(confirmPresence)}>
          I'm here
        </Button>
        {sessionId && (
          <Button size="sm" onClick={() => void markRead(id).then(() => stopSession(sessionId))}>
            Stop session
          </Button>
        )}
      </div>
    );
  }
  if (type === NO_ACTIVE_SESSION_PROMPT) {
    return (
      <div className="notification-entry__actions">
        <Button
          size="sm"
          tone="primary"
          onClick={() => {
            void markRead(id);
            onClose();
            window.dispatchEvent(new Event(OPEN_COMMAND_PALETTE_EVENT));
          }}
        >
          Start a session
        </Button>
        <Button size="sm" tone="ghost" onClick={() => void markRead(id)}>
          Dismiss
        </Button>
      </div>
    );
  }
  return null;
}

function NotificationEntry({ notification, onClose }: { notification: AppNotification; onClose: () => void }) {
  const { markRead } = useNotifications();
  const navigate = useWorkspaceNavigate();
  const unread = isUnread(notification);
  const target = notificationTarget(notification);
  const open = () => {
    if (unread) void markRead(notification.notification_id);
    if (target) {
      onClose();
      navigate(target);
    }
  };
  return (
    <li className={`notification-entry${unread ? '' : ' notification-entry--read'}`}>
      <button type="button" className="notification-entry__main" onClick={open}>
        <span className={`notification-entry__dot${unread ? ' notification-entry__dot--unread' : ''}`}>
          {unread && <span className="visually-hidden">Unread: </span>}
        </span>
        <NotificationIcon notification={notification} />
        <span className="notification-entry__text">{notificationText(notification)}</span>
        <time className="notification-entry__time" dateTime={notification.created_at}>
          {notificationAge(notification.created_at)}
        </time>
      </button>
      <EntryActions notification={notification} onClose={onClose} />
    </li>
  );
}

/** The notification list, a side sheet opened from the header bell. */
export function NotificationSheet({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const { notifications, unreadCount, markAllRead } = useNotifications();
  const close = () => onOpenChange(false);
  return (
    <Sheet open={open} onOpenChange={onOpenChange} title="Notifications">
      <div className="notification-sheet__bar">
        <SilentModeControl />
        {unreadCount > 0 && (
          <Button size="sm" tone="ghost" onClick={() => void markAllRead()}>
            Mark all read
          </Button>
        )}
      </div>
      {notifications.length === 0 ? (
        <EmptyState icon={Bell} title="No notifications" level={3}>
          Reminders, comments and session events show up here.
        </EmptyState>
      ) : (
        <ul className="notification-list" aria-label="Notifications">
          {notifications.map((notification) => (
            <NotificationEntry key={notification.notification_id} notification={notification} onClose={close} />
          ))}
        </ul>
      )}
    </Sheet>
  );
}
