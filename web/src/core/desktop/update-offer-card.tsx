// The update offer: release notes, skip/later/update, then download and install progress and the relaunch.
import { useState } from 'react';
import { toast } from 'sonner';
import { DOWNLOAD_PAGE, PRODUCT_SITE } from '../config';
import type { DownloadEvent, Update } from './shell/updater';
import { skipVersion } from './skipped-versions';
import './update-cards.css';

export const UPDATE_OFFER_TOAST_ID = 'desktop-update';

type Phase = 'idle' | 'downloading' | 'installing' | 'error';

/** Download progress in percent, or null while the total size is unknown. */
type Progress = number | null;

function ProgressBar({ progress }: { progress: Progress }) {
  return (
    <div
      className="update-card-bar"
      role="progressbar"
      aria-label="Update progress"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={progress ?? undefined}
    >
      {progress === null ? <div className="pulsing" /> : <div style={{ width: `${progress}%` }} />}
    </div>
  );
}

function progressText(phase: Phase, progress: Progress): string {
  if (phase === 'installing') return 'Installing… the app will restart.';
  return progress === null ? 'Downloading…' : `Downloading… ${progress}%`;
}

export function UpdateOfferCard({ update }: { update: Update }) {
  const [phase, setPhase] = useState<Phase>('idle');
  const [progress, setProgress] = useState<Progress>(null);
  const notes = update.body?.trim() ?? '';

  const install = async () => {
    setPhase('downloading');
    setProgress(null);
    let total = 0;
    let received = 0;
    const onEvent = (event: DownloadEvent) => {
      switch (event.event) {
        case 'Started':
          received = 0;
          total = event.data.contentLength ?? 0;
          setProgress(total > 0 ? 0 : null);
          break;
        case 'Progress':
          received += event.data.chunkLength;
          if (total > 0) setProgress(Math.min(100, Math.round((received / total) * 100)));
          break;
        case 'Finished':
          setProgress(100);
          setPhase('installing');
          break;
      }
    };
    try {
      await update.downloadAndInstall(onEvent);
      const { relaunch } = await import('./shell/process');
      await relaunch();
    } catch (error) {
      console.error('[updater] install failed', error);
      setPhase('error');
    }
  };

  const skip = () => {
    skipVersion(update.version);
    toast.dismiss(UPDATE_OFFER_TOAST_ID);
  };

  const working = phase === 'downloading' || phase === 'installing';

  return (
    <div className="update-card" role="status">
      <p className="update-card-title">Update available</p>
      <p>Zobrin {update.version} is ready to install.</p>
      {phase === 'idle' && notes && <p className="update-card-notes">{notes}</p>}
      {working && (
        <>
          <ProgressBar progress={progress} />
          <p className="update-card-muted">{progressText(phase, progress)}</p>
          <p className="update-card-keep-open">
            <span className="update-card-spinner" aria-hidden="true" />
            Please keep Zobrin open
          </p>
        </>
      )}
      {phase === 'error' && (
        <p className="update-card-muted">
          Update failed. You can try again, or download it from{' '}
          <a href={DOWNLOAD_PAGE} target="_blank" rel="noreferrer">
            {new URL(PRODUCT_SITE).host}
          </a>
        </p>
      )}
      {!working && (
        <div className="update-card-actions">
          <button type="button" onClick={skip}>
            Skip this version
          </button>
          <button type="button" onClick={() => toast.dismiss(UPDATE_OFFER_TOAST_ID)}>
            Later
          </button>
          <button type="button" className="primary" onClick={() => void install()}>
            {phase === 'error' ? 'Try again' : 'Update now'}
          </button>
        </div>
      )}
    </div>
  );
}
