import { useEffect, useState } from 'react';
import { reloadPage } from '../boot/page-navigation';
import { buildVersion } from '../version/build-version';
import { fetchDeployedVersion, newerVersion } from './version-check';

export const FIRST_CHECK_MS = 5_000;
export const CHECK_INTERVAL_MS = 60_000;

// Dismissing stops all checks until the page is reloaded, even if the layout mounts again.
let dismissed = false;

/**
 * Announces a newer deployment of the web client: checks 5 s after mount and then every 60 s, and shows a bar
 * at the bottom centre until the user refreshes or dismisses it.
 */
export function WebVersionNotice({ runningVersion = buildVersion }: { runningVersion?: string }) {
  const [available, setAvailable] = useState<string | null>(null);
  const [hidden, setHidden] = useState(dismissed);

  useEffect(() => {
    if (hidden) return;
    let interval: number | undefined;
    let active = true;
    const check = async () => {
      const version = newerVersion(runningVersion, await fetchDeployedVersion());
      if (active && !dismissed && version) setAvailable(version);
    };
    const first = window.setTimeout(() => {
      void check();
      interval = window.setInterval(() => void check(), CHECK_INTERVAL_MS);
    }, FIRST_CHECK_MS);
    return () => {
      active = false;
      window.clearTimeout(first);
      window.clearInterval(interval);
    };
  }, [hidden, runningVersion]);

  if (hidden || !available) return null;
  return (
    <div className="version-notice" role="status">
      <span>
        New version available <span className="version-notice__version">({available})</span>
      </span>
      <button type="button" className="button button--primary" onClick={reloadPage}>
        Refresh
      </button>
      <button
        type="button"
        className="icon-button"
        title="Dismiss"
        aria-label="Dismiss"
        onClick={() => {
          dismissed = true;
          setHidden(true);
        }}
      >
        ✕
      </button>
    </div>
  );
}
