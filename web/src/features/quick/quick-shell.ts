// The shell commands and events the quick panel uses. Inside a browser they do nothing; failures are ignored.
import { isDesktop } from '../../core/desktop/desktop-bridge';
import { isQuickMode, type QuickMode } from './quick-modes';

export const QUICK_PANEL_WIDTH = 620;
/** Room the panel keeps around its card. */
export const QUICK_PANEL_MARGIN = 24;

export async function askQuickMode(): Promise<QuickMode | null> {
  if (!isDesktop()) return null;
  try {
    const { invoke } = await import('../../core/desktop/shell/core');
    const mode = await invoke<unknown>('get_quick_mode');
    return isQuickMode(mode) ? mode : null;
  } catch {
    return null;
  }
}

/** Calls `onMode` with every valid mode the shell sends when it shows the hidden panel again. */
export function listenForQuickMode(onMode: (mode: QuickMode) => void): () => void {
  if (!isDesktop()) return () => {};
  let stopped = false;
  let unlisten: (() => void) | null = null;
  import('../../core/desktop/shell/event')
    .then(({ listen }) => {
      if (stopped) return;
      unlisten = listen<unknown>('zobrin://quick-mode', (mode) => {
        if (isQuickMode(mode)) onMode(mode);
      });
    })
    .catch(() => {});
  return () => {
    stopped = true;
    unlisten?.();
  };
}

/** Whether the shell believes a session is running or paused; null when it cannot tell. */
export async function askShellSessionActive(): Promise<boolean | null> {
  if (!isDesktop()) return null;
  try {
    const { invoke } = await import('../../core/desktop/shell/core');
    const state = await invoke<{ active?: unknown } | null>('get_session_state');
    return typeof state?.active === 'boolean' ? state.active : null;
  } catch {
    return null;
  }
}

export async function hideQuickPanel(): Promise<void> {
  if (!isDesktop()) return;
  try {
    const { invoke } = await import('../../core/desktop/shell/core');
    await invoke('hide_quick_panel');
  } catch {
    // The shell's Escape item still closes the panel.
  }
}

/** Fits the panel's window to a card of `cardHeight` pixels. */
export async function fitQuickWindow(cardHeight: number): Promise<void> {
  if (!isDesktop()) return;
  try {
    const [{ setWindowSize }, { LogicalSize }] = await Promise.all([
      import('../../core/desktop/shell/window'),
      import('../../core/desktop/shell/dpi'),
    ]);
    await setWindowSize(new LogicalSize(QUICK_PANEL_WIDTH, Math.ceil(cardHeight) + QUICK_PANEL_MARGIN));
  } catch {
    console.error('[quick] window resize failed');
  }
}
