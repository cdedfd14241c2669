import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../core/ui/button';
import { Pause, Play, Square } from '../../core/ui/icons';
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
      <Button size="sm" tone="ghost" icon={paused ? Play : Pause} onClick={togglePause} loading={busy}>
        {paused ? t('smartHeader.resumeSession') : t('smartHeader.pauseSession')}
      </Button>
      <Button size="sm" tone="danger" icon={Square} onClick={requestClose} aria-label={t('smartHeader.stopSession')} title={t('smartHeader.stopSession')}>
        {t('smartHeader.stop')}
      </Button>
    </span>
  );
}
