import { createRoot } from 'react-dom/client';
import { captureAttribution } from '../auth/attribution';
import { initDesktopBridge } from '../desktop/desktop-bridge';
import { preloadFirstPage } from '../routing/page-modules';
import { AppRoot } from './app-root';
import { isResetRequested, wipeAllStorage } from './reset';

/**
 * Starts the page: a `reset=1` address wipes all storage and lands on "/" without rendering; otherwise the
 * desktop bridge starts (a no-op in a browser), sign-up attribution is captured, the first page's modules are
 * fetched, and the client renders.
 */
export function boot(rootElement: HTMLElement): void {
  if (isResetRequested(window.location.search)) {
    wipeAllStorage();
    return;
  }
  void initDesktopBridge();
  captureAttribution();
  preloadFirstPage(window.location.pathname);
  createRoot(rootElement).render(<AppRoot />);
}
