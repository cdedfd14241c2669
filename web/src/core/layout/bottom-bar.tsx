import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';
import { WorkspaceLink } from '../routing/workspace-link';
import { Icon } from './icons';
import { isNavItemActive } from './sidebar/nav-items';

/** Mobile mode's bottom navigation: Today, Sessions, and "More", which opens the sidebar as a drawer. */
export function BottomBar({ onMore }: { onMore: () => void }) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const todayActive = isNavItemActive(pathname, '/');
  const sessionsActive = isNavItemActive(pathname, '/sessions');
  const tab = (active: boolean) => (active ? 'bottom-bar__tab bottom-bar__tab--active' : 'bottom-bar__tab');
  return (
    <nav className="bottom-bar" aria-label={t('nav.primary')}>
      <WorkspaceLink to="/" className={tab(todayActive)} aria-current={todayActive ? 'page' : undefined}>
        <Icon name="today" />
        <span>{t('nav.today')}</span>
      </WorkspaceLink>
      <WorkspaceLink to="/sessions" className={tab(sessionsActive)} aria-current={sessionsActive ? 'page' : undefined}>
        <Icon name="sessions" />
        <span>{t('nav.sessions')}</span>
      </WorkspaceLink>
      <button type="button" className={tab(!todayActive && !sessionsActive)} onClick={onMore}>
        <Icon name="more" />
        <span>{t('nav.more')}</span>
      </button>
    </nav>
  );
}
