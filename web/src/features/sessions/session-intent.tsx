import { useTranslation } from 'react-i18next';

/** The session's title: what the user said they are working on. */
export function SessionIntent({ intent }: { intent: string }) {
  const { t } = useTranslation();
  return <span className="session-bar-intent">{intent.trim() || t('statusBar.untitledSession')}</span>;
}
