import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useActiveSession } from './active-session-context';

/** Pause or resume, and stop (which opens the stop dialog). */
export function SessionControls({ paused }: { paused: boolean }) {
  const { t } = useTranslation();
  const { pauseSession, resumeSession, requestClose } = useActiveSession();
  const [busy, setBusy] = useState(false);

  const togglePause = async () => {
    setBusy(true);
    try {
      await (paused ? resumeSession() : pauseSession());
    } catch {
      // The API client has shown the error; the session is unchanged.
    } finally {
      setBusy(false);
    }
  };

  return (
    <span className="session-bar-controls">
      <button type="button" onClick={togglePause} disabled={busy}>
        {paused ? t('smartHeader.resumeSession') : t('smartHeader.pauseSession')}
      </button>
      <button type="button" className="session-bar-stop" onClick={requestClose} aria-label={t('smartHeader.stopSession')}>
        {t('smartHeader.stop')}
      </button>
    </span>
  );
}
