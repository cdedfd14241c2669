import { type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { getAccessToken } from '../../core/api/token-store';
import { publish } from '../../core/tab-sync/tab-sync';
import { useFocusMode } from '../focus/focus-mode-context';
import { fireReminder } from '../reminders/fire-reminder';
import { useActiveSession } from '../sessions/active-session-context';
import { type InactivityCheck, promptInactivity } from '../sessions/inactivity-prompt';
import { ringByPreference, setSoundPreferences, type SoundPreferenceMap } from '../sound/sound-engine';
import {
  fetchNotifications,
  fetchPreferences,
  markAllNotificationsRead,
  markNotificationRead,
  preferenceMap,
  PREFS_CHANGED_EVENT,
} from './notification-api';
import { type BatchEffects, newBatchState, processBatch } from './notification-batch';
import { openNotificationStream } from './notification-stream';
import { type AppNotification, notificationType, payloadText, unreadCount } from './notification-types';
import { NotificationsContext, type NotificationsValue } from './notifications-context';

export const POLL_MS = 10_000;

/**
 * Notifications of the signed-in layout: the list (polled every 10 s), the live stream, and what each new
 * notification sets off (prompts, session refreshes, reminders, one sound per batch).
 */
export function NotificationsProvider({ children }: { children: ReactNode }) {
  const [notifications, setNotifications] = useState<AppNotification[]>([]);
  const { activeSession, isLoading } = useActiveSession();
  const { dnd } = useFocusMode();

  // The batch rules read the latest page state without restarting the stream.
  const live = useRef({ sessionId: null as string | null, sessionLoading: true, silent: false, preferences: null as SoundPreferenceMap | null });
  live.current.sessionId = activeSession?.session_id ?? null;
  live.current.sessionLoading = isLoading;
  live.current.silent = dnd.active && dnd.dnd_until !== null && new Date(dnd.dnd_until).getTime() > Date.now();
  const batchState = useRef(newBatchState());

  const handleBatch = useCallback((batch: AppNotification[]) => {
    const effects: BatchEffects = {
      promptInactivity: (n, firstLoad) =>
        promptInactivity({ ...(n as InactivityCheck), type: notificationType(n) }, {
          currentSessionId: live.current.sessionId,
          sessionLoading: live.current.sessionLoading,
          firstLoad,
        }),
      publishSessionChanged: (sessionId, plate) => {
        publish({ kind: 'session:changed', session_id: sessionId });
        if (plate) publish({ kind: 'plate:changed' });
      },
      fireReminder: (n, ring) =>
        void fireReminder({ notificationId: n.notification_id, reminderId: payloadText(n, 'reminder_id'), note: payloadText(n, 'note') }, ring),
      ring: (soundId, kind) => ringByPreference(soundId, kind),
    };
    processBatch(batch, batchState.current, { preferences: live.current.preferences, silent: live.current.silent, now: Date.now() }, effects);
  }, []);

  const loadList = useCallback(async () => {
    try {
      const list = await fetchNotifications();
      handleBatch(list);
      setNotifications(list);
    } catch {
      // Keep the previous list.
    }
  }, [handleBatch]);

  useEffect(() => {
    if (!getAccessToken()) return;
    let stopped = false;
    const loadPreferences = async () => {
      try {
        const map = preferenceMap(await fetchPreferences());
        if (stopped) return;
        live.current.preferences = map;
        setSoundPreferences(map);
      } catch {
        // Keep the previous preferences.
      }
    };
    const onPrefsChanged = () => void loadPreferences();
    window.addEventListener(PREFS_CHANGED_EVENT, onPrefsChanged);
    void loadPreferences().then(() => (stopped ? undefined : loadList()));
    const poll = window.setInterval(() => void loadList(), POLL_MS);
    const closeStream = openNotificationStream({
      onNotification: (notification) => {
        handleBatch([notification]);
        setNotifications((list) => (list.some((n) => n.notification_id === notification.notification_id) ? list : [notification, ...list]));
      },
      onOpen: (reopened) => {
        if (reopened) void loadList();
      },
    });
    return () => {
      stopped = true;
      window.removeEventListener(PREFS_CHANGED_EVENT, onPrefsChanged);
      window.clearInterval(poll);
      closeStream();
    };
  }, [handleBatch, loadList]);

  const markRead = useCallback(async (id: string) => {
    try {
      await markNotificationRead(id);
    } catch {
      return;
    }
    const at = new Date().toISOString();
    setNotifications((list) => list.map((n) => (n.notification_id === id && !n.read_at ? { ...n, read_at: at } : n)));
  }, []);

  const markAllRead = useCallback(async () => {
    try {
      await markAllNotificationsRead();
    } catch {
      return;
    }
    const at = new Date().toISOString();
    setNotifications((list) => list.map((n) => (n.read_at ? n : { ...n, read_at: at })));
  }, []);

  const value = useMemo<NotificationsValue>(
    () => ({ notifications, unreadCount: unreadCount(notifications), markRead, markAllRead }),
    [notifications, markRead, markAllRead],
  );
  return <NotificationsContext.Provider value={value}>{children}</NotificationsContext.Provider>;
}
