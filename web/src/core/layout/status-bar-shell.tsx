import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { FocusTimerTab } from '../../features/focus/focus-timer-tab';
import { AboutVersionRows } from '../version/about-version-rows';

/**
 * PLACEHOLDER status bar: the 32 px bar at the bottom of signed-in pages outside mobile mode. For now it holds
 * only the "Panel" toggle with the About tab; the rotating line, feedback, focus and settings controls arrive
 * with the status-bar feature, which replaces this component.
 */
export function StatusBarShell() {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <footer className="status-bar">
      {open && (
        <div className="status-bar__panel" role="region" aria-label={t('statusBar.tabAbout')}>
          <FocusTimerTab />
          <AboutVersionRows />
        </div>
      )}
      <button type="button" className="status-bar__button" aria-expanded={open} onClick={() => setOpen((value) => !value)}>
        {t('statusBar.panel')}
      </button>
    </footer>
  );
}
