import { useEffect, useState, type Dispatch, type SetStateAction } from 'react';
import { Outlet, useLocation } from 'react-router';
import { desktopUpdateWatcher } from '../desktop/update-watcher';
import { ActiveSessionProvider, useActiveSession } from '../../features/sessions/active-session-provider';
import { SessionHeader } from '../../features/session-header/session-header';
import { StartPalette } from '../../features/session-header/start-palette';
import { armAudio } from '../../features/sound/sound-engine';
import { FocusModeProvider } from '../../features/focus/focus-mode-provider';
import { NotificationsProvider } from '../../features/notifications/notifications-provider';
import { TimeEditorHost } from '../../features/time-editor/time-editor-host';
import { AskPanel } from '../../features/assistant/ask-panel';
import { preloadHomePageAfterPaint } from '../routing/page-modules';
import { useSessionFavicon } from '../tab-icon/use-session-favicon';
import { WebVersionNotice } from '../version-notice/web-version-notice';
import { BottomBar } from './bottom-bar';
import { AskPromptProvider } from './holders/ask-prompt-provider';
import { Sidebar } from './sidebar/sidebar';
import { StatusBar } from '../../features/status-bar/status-bar';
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
  const [drawerOpen, setDrawerOpen] = useState(false);
  const { activeSession } = useActiveSession();
  useSessionFavicon(activeSession !== null);

  useEffect(() => armAudio(), []);
  useEffect(() => desktopUpdateWatcher(), []);
  useEffect(() => preloadHomePageAfterPaint(), []);

  return (
    <div className="app-layout">
      <CloseOnPageChange setOpen={setDrawerOpen} />
      <div className="app-layout__row">
        <Sidebar drawerOpen={drawerOpen} onDrawerChange={setDrawerOpen} />
        <div className="app-layout__column">
          <SessionHeader />
          <main className="app-layout__main">
            <Outlet />
          </main>
        </div>
      </div>
      {mobile ? <BottomBar onMore={() => setDrawerOpen(true)} /> : <StatusBar />}
      {/* Global overlays, each mounted once. The slash-command palette, onboarding checklist, session-close
          dialog and Ask panel join here with their features; the toast stack is mounted at the root. */}
      <StartPalette />
      <WebVersionNotice />
      <TimeEditorHost />
      <AskPanel />
    </div>
  );
}

/**
 * A page change closes the drawer. Its own component: the frame does not follow the address, so a change of the
 * query alone (a list's filter or order) does not redraw the whole frame.
 */
function CloseOnPageChange({ setOpen }: { setOpen: Dispatch<SetStateAction<boolean>> }) {
  const { pathname } = useLocation();
  useEffect(() => setOpen(false), [pathname, setOpen]);
  return null;
}
