import { useEffect, useState } from 'react';
import { Outlet, useLocation } from 'react-router';
import { desktopUpdateWatcher } from '../desktop/update-watcher';
import { ActiveSessionProvider, useActiveSession } from '../../features/sessions/active-session-provider';
import { SessionBar } from '../../features/sessions/session-bar';
import { armAudio } from '../../features/sound/sound-engine';
import { FocusHeaderControl } from '../../features/focus/focus-header-control';
import { FocusModeProvider } from '../../features/focus/focus-mode-provider';
import { NotificationBell } from '../../features/notifications/notification-bell';
import { RemindMeButton } from '../../features/reminders/remind-me-button';
import { NotificationsProvider } from '../../features/notifications/notifications-provider';
import { TimeEditorHost } from '../../features/time-editor/time-editor-host';
import { useSessionFavicon } from '../tab-icon/use-session-favicon';
import { WebVersionNotice } from '../version-notice/web-version-notice';
import { BottomBar } from './bottom-bar';
import { AskPromptProvider } from './holders/ask-prompt-provider';
import { Sidebar } from './sidebar/sidebar';
import { StatusBarShell } from './status-bar-shell';
import { useMobileMode } from './use-media-query';

/**
 * The element of every workspace route. Its holders exist only while a workspace page is shown, nested from
 * outside in: session, focus mode, notifications, Ask panel.
 */
export function AppLayout() {
  return (
    <ActiveSessionProvider>
      <FocusModeProvider>
        <NotificationsProvider>
          <AskPromptProvider>
            <AppFrame />
          </AskPromptProvider>
        </NotificationsProvider>
      </FocusModeProvider>
    </ActiveSessionProvider>
  );
}

function AppFrame() {
  const mobile = useMobileMode();
  const { pathname } = useLocation();
  const [drawerOpen, setDrawerOpen] = useState(false);
  const { activeSession } = useActiveSession();
  useSessionFavicon(activeSession !== null);

  useEffect(() => armAudio(), []);
  useEffect(() => desktopUpdateWatcher(), []);
  // A page change closes the drawer.
  useEffect(() => setDrawerOpen(false), [pathname]);

  return (
    <div className="app-layout">
      <div className="app-layout__row">
        <Sidebar drawerOpen={drawerOpen} onDrawerChange={setDrawerOpen} />
        <div className="app-layout__column">
          {/* The session header's right-hand tools until the header feature composes them itself. */}
          <div className="app-layout__header">
            <SessionBar />
            <div className="app-layout__header-tools">
              {activeSession && (
                <RemindMeButton target={{ entityType: 'session', entityId: activeSession.session_id, label: activeSession.intent_text }} />
              )}
              <FocusHeaderControl />
              <NotificationBell />
            </div>
          </div>
          <main className="app-layout__main">
            <Outlet />
          </main>
        </div>
      </div>
      {mobile ? <BottomBar onMore={() => setDrawerOpen(true)} /> : <StatusBarShell />}
      {/* Global overlays, each mounted once. The slash-command palette, onboarding checklist, session-close
          dialog and Ask panel join here with their features; the toast stack is mounted at the root. */}
      <WebVersionNotice />
      <TimeEditorHost />
    </div>
  );
}
