// The client's side of the desktop shell: detection, the commands it calls and the events it reacts to.
// Outside the shell every operation returns at once and does nothing (desktopNotify returns false).
// The shell-interface modules are imported on first use, so a browser never loads them.
import { WEB_APP_ORIGIN } from '../config';
import { getAccessToken, getRefreshToken } from '../api/token-store';
import { completeDesktopSignIn } from './desktop-sign-in';
import { isDesktop } from './shell-presence';
import { syncTokensToCompanion } from './companion-tokens';

export { isDesktop, isMobileShell } from './shell-presence';
export { clearCompanionTokens, syncTokensToCompanion } from './companion-tokens';

/** The session state reported to the shell (tray title, tooltip and menu). */
export interface ShellSessionState {
  active: boolean;
  paused: boolean;
  intent: string | null;
  startedAtMs: number | null;
}

/** Page events through which shell signals reach the holders that answer them. */
export const REQUEST_SESSION_SYNC_EVENT = 'zobrin:request-session-sync';
export const IDLE_CHANGED_EVENT = 'zobrin:idle-changed';

export interface IdleChangedDetail {
  idle: boolean;
  idleSeconds: number;
}

interface IdlePayload {
  idle: boolean;
  idle_seconds: number;
}

/**
 * Runs once at boot: mirrors stored tokens to the shell (so it relearns them after a restart) and subscribes to
 * the shell's events for the life of the page. Does not hold up the boot; the promise is for callers that wait.
 */
export async function initDesktopBridge(): Promise<void> {
  if (!isDesktop()) return;
  const accessToken = getAccessToken();
  const refreshToken = getRefreshToken();
  if (accessToken && refreshToken) void syncTokensToCompanion(accessToken, refreshToken);

  try {
    const [{ listen }, { currentWindowLabel }] = await Promise.all([import('./shell/event'), import('./shell/window')]);
    if (currentWindowLabel() === 'main') {
      listen('zobrin://request-session-sync', () => {
        window.dispatchEvent(new Event(REQUEST_SESSION_SYNC_EVENT));
      });
    }
    listen<string>('zobrin://deep-link', (address) => {
      if (typeof address === 'string') void completeDesktopSignIn(address);
    });
    listen<IdlePayload>('zobrin://idle', (payload) => {
      const detail: IdleChangedDetail = { idle: payload.idle, idleSeconds: payload.idle_seconds };
      window.dispatchEvent(new CustomEvent(IDLE_CHANGED_EVENT, { detail }));
    });
  } catch {
    // Without the event modules the page behaves as in a browser.
  }
}

/** Reports the session state to the shell, awaiting the call and ignoring failure. */
export async function syncSessionToShell(state: ShellSessionState): Promise<void> {
  if (!isDesktop()) return;
  try {
    const { invoke } = await import('./shell/core');
    await invoke('set_session_state', { ...state });
  } catch {
    // Ignored: the tray keeps its last state.
  }
}

/** Opens the desktop sign-in hand-off page in the system browser; the result returns by deep link. */
export async function openDesktopAuthInBrowser(): Promise<void> {
  if (!isDesktop()) return;
  try {
    const { invoke } = await import('./shell/core');
    await invoke('open_external', { url: `${WEB_APP_ORIGIN}/desktop-auth` });
  } catch {
    // Ignored: the button re-enables itself.
  }
}

/** Shows a system notification, asking for permission first. Returns whether it was allowed to notify. */
export async function desktopNotify(title: string, body: string): Promise<boolean> {
  if (!isDesktop()) return false;
  let notification: typeof import('./shell/notification');
  try {
    notification = await import('./shell/notification');
  } catch {
    return false;
  }
  // A failing permission query counts as "not granted" (so permission is asked for); a failing notification
  // does not take back the permission.
  let granted = await notification.isPermissionGranted().catch(() => false);
  if (!granted) granted = (await notification.requestPermission().catch(() => 'denied')) === 'granted';
  if (granted) await notification.sendNotification({ title, body }).catch(() => undefined);
  return granted;
}
