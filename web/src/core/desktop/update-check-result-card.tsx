// The result of a manual update check that found nothing to install: up to date, or the check failed.
import { toast } from 'sonner';
import { DOWNLOAD_PAGE } from '../config';
import './update-cards.css';

export const UPDATE_RESULT_TOAST_ID = 'desktop-update-result';

export type CheckResult = 'current' | 'failed';

/** How long each result stays up. */
export const RESULT_DURATION_MS: Record<CheckResult, number> = { current: 4000, failed: 12000 };

function DownloadLink() {
  return (
    <a href={DOWNLOAD_PAGE} target="_blank" rel="noreferrer">
      {DOWNLOAD_PAGE}
    </a>
  );
}

export function UpdateCheckResultCard({ result, version }: { result: CheckResult; version: string | null }) {
  const current = result === 'current';
  let title: string;
  if (current) title = version ? `Zobrin ${version} is up to date` : "You're up to date";
  else title = "Couldn't check for updates";

  return (
    <div className="update-card" role="status">
      <div className="update-card-header">
        <span aria-hidden="true">{current ? '✓' : '⚠'}</span>
        <div style={{ display: 'flex', flexDirection: 'column', gap: '0.25rem' }}>
          <p className="update-card-title">{title}</p>
          {current ? (
            <p className="update-card-muted">No newer version is available.</p>
          ) : version ? (
            <p className="update-card-muted">
              You're on {version}. If this keeps happening, download the latest from <DownloadLink />
            </p>
          ) : (
            <p className="update-card-muted">
              Download the latest from <DownloadLink />
            </p>
          )}
        </div>
      </div>
      <div className="update-card-actions">
        <button type="button" onClick={() => toast.dismiss(UPDATE_RESULT_TOAST_ID)}>
          Dismiss
        </button>
      </div>
    </div>
  );
}
