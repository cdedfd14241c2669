// Offers, downloads and installs desktop updates. Mounted by the signed-in application layout:
//   useEffect(() => desktopUpdateWatcher(), []);
// It checks 12 s after mount and every 6 hours, answers the shell's "Check for Updates…" menu item, and shows
// the offer as a toast card. Outside the shell, and in the phone and tablet shells, it does nothing.
import { toast } from 'sonner';
import type { Update } from './shell/updater';
import { isDesktop, isMobileShell } from './shell-presence';
import { readSkippedVersions } from './skipped-versions';
import { RESULT_DURATION_MS, UPDATE_RESULT_TOAST_ID, UpdateCheckResultCard, type CheckResult } from './update-check-result-card';
import { UPDATE_OFFER_TOAST_ID, UpdateOfferCard } from './update-offer-card';

const FIRST_CHECK_DELAY_MS = 12_000;
const CHECK_INTERVAL_MS = 360 * 60 * 1000;
const CHECK_TOAST_ID = 'desktop-update-check';

// Versions offered during this page's life; a reload forgets them, unlike the skipped list.
const offeredVersions = new Set<string>();

function showOffer(update: Update): void {
  offeredVersions.add(update.version);
  toast.custom(() => <UpdateOfferCard update={update} />, { id: UPDATE_OFFER_TOAST_ID, duration: Infinity });
}

async function checkForUpdate(): Promise<Update | null> {
  const { check } = await import('./shell/updater');
  return check();
}

async function automaticCheck(isMounted: () => boolean): Promise<void> {
  let update: Update | null = null;
  try {
    update = await checkForUpdate();
  } catch (error) {
    console.error('[updater] check failed', error);
  }
  if (!update) return;
  if (readSkippedVersions().includes(update.version) || !isMounted() || offeredVersions.has(update.version)) {
    void update.close().catch(() => undefined);
    return;
  }
  showOffer(update);
}

async function appVersion(): Promise<string | null> {
  try {
    const { getAppVersion } = await import('./shell/app');
    return await getAppVersion();
  } catch {
    return null;
  }
}

// A manual check ignores the skipped list: the user asked.
async function manualCheck(): Promise<void> {
  toast.loading('Checking for updates…', { id: CHECK_TOAST_ID });
  let outcome: Update | CheckResult;
  try {
    outcome = (await checkForUpdate()) ?? 'current';
  } catch {
    outcome = 'failed';
  }
  if (typeof outcome !== 'string') {
    toast.dismiss(CHECK_TOAST_ID);
    showOffer(outcome);
    return;
  }
  const result = outcome;
  const version = await appVersion();
  toast.dismiss(CHECK_TOAST_ID);
  toast.custom(() => <UpdateCheckResultCard result={result} version={version} />, {
    id: UPDATE_RESULT_TOAST_ID,
    duration: RESULT_DURATION_MS[result],
  });
}

/** Starts the update watcher; returns its stop function. */
export function desktopUpdateWatcher(): () => void {
  if (!isDesktop() || isMobileShell()) return () => {};
  let mounted = true;
  let interval: ReturnType<typeof setInterval> | undefined;
  let stopListening: (() => void) | undefined;

  const firstCheck = setTimeout(() => {
    void automaticCheck(() => mounted);
    interval = setInterval(() => void automaticCheck(() => mounted), CHECK_INTERVAL_MS);
  }, FIRST_CHECK_DELAY_MS);

  import('./shell/event')
    .then(({ listen }) => {
      const unlisten = listen('zobrin://check-updates', () => void manualCheck());
      if (mounted) stopListening = unlisten;
      else unlisten();
    })
    .catch(() => undefined);

  return () => {
    mounted = false;
    clearTimeout(firstCheck);
    clearInterval(interval);
    stopListening?.();
  };
}
