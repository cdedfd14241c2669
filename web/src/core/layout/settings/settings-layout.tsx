import { useTranslation } from 'react-i18next';
import { Outlet } from 'react-router';
import { useAuth } from '../../auth/auth-provider';
import { formatAgo } from '../../i18n/format-ago';
import { WorkspaceNavLink } from '../../routing/workspace-link';
import { NARROW_QUERY, useMediaQuery } from '../use-media-query';
import { useConnectorsBadge, type ConnectorsBadge } from './use-connectors-badge';

type SettingsLink = { path: string; labelKey: string; shortKey?: string };

const PERSONAL: SettingsLink[] = [
  { path: 'profile', labelKey: 'settingsNav.profile' },
  { path: 'security', labelKey: 'settingsNav.security' },
  { path: 'notifications', labelKey: 'settingsNav.notifications' },
  { path: 'connectors', labelKey: 'settingsNav.connectors' },
  { path: 'files', labelKey: 'settingsNav.files', shortKey: 'settingsNav.filesShort' },
  { path: 'time-off', labelKey: 'settingsNav.timeOff' },
];
const WORKSPACE: SettingsLink[] = [
  { path: 'workspace', labelKey: 'settingsNav.general' },
  { path: 'members', labelKey: 'settingsNav.members' },
  { path: 'agents', labelKey: 'settingsNav.agents' },
  { path: 'plan', labelKey: 'settingsNav.plan' },
  { path: 'rate-cards', labelKey: 'settingsNav.rateCards' },
  { path: 'skills', labelKey: 'settingsNav.skills' },
  { path: 'audit-log', labelKey: 'settingsNav.auditLog' },
];
const DANGER: SettingsLink = { path: 'danger', labelKey: 'settingsNav.dangerZone', shortKey: 'settingsNav.dangerShort' };
const REFERENCE: SettingsLink[] = [
  { path: 'privacy', labelKey: 'settingsNav.privacy', shortKey: 'settingsNav.privacyShort' },
  { path: 'legal', labelKey: 'settingsNav.legal', shortKey: 'settingsNav.legalShort' },
];

function Badge({ badge }: { badge: ConnectorsBadge }) {
  const { t } = useTranslation();
  if (badge.kind === 'sync-error') {
    return <span className="settings-nav__error-dot" title={t('settingsNav.syncError', { source: badge.source })} />;
  }
  const title =
    t('settingsNav.connected', { count: badge.count }) +
    (badge.lastSync ? t('settingsNav.connectedWithSync', { ago: formatAgo(t, badge.lastSync) }) : '');
  return (
    <span className="settings-nav__count" title={title}>
      {badge.count}
    </span>
  );
}

/**
 * Settings pages: a grouped left column, or on narrow viewports a scrolling row of short labels. The workspace
 * group is shown to owners and admins only; its pages stay reachable by address for everyone.
 */
export function SettingsLayout() {
  const { t } = useTranslation();
  const { user } = useAuth();
  const badge = useConnectorsBadge();
  const narrow = useMediaQuery(NARROW_QUERY);
  const managesWorkspace = user?.role === 'owner' || user?.role === 'admin';

  const link = (item: SettingsLink, short: boolean) => (
    <li key={item.path}>
      <WorkspaceNavLink to={`/settings/${item.path}`} className="settings-nav__link">
        <span>{t(short && item.shortKey ? item.shortKey : item.labelKey)}</span>
        {item.path === 'connectors' && badge && <Badge badge={badge} />}
      </WorkspaceNavLink>
    </li>
  );
  const group = (titleKey: string, items: SettingsLink[]) => (
    <section key={titleKey} className="settings-nav__group">
      <h3>{t(titleKey)}</h3>
      <ul>{items.map((item) => link(item, false))}</ul>
    </section>
  );
  const narrowRow = [
    ...PERSONAL,
    ...(managesWorkspace ? WORKSPACE : []),
    ...REFERENCE,
    ...(managesWorkspace ? [DANGER] : []),
  ];

  return (
    <div className="settings-layout">
      {narrow ? (
        <nav className="settings-row" aria-label={t('settingsNav.title')}>
          <ul>{narrowRow.map((item) => link(item, true))}</ul>
        </nav>
      ) : (
        <nav className="settings-nav" aria-label={t('settingsNav.title')}>
          <h2>{t('settingsNav.title')}</h2>
          {group('settingsNav.personal', PERSONAL)}
          {managesWorkspace && group('settingsNav.workspace', [...WORKSPACE, DANGER])}
          {group('settingsNav.reference', REFERENCE)}
        </nav>
      )}
      <div className="settings-layout__content">
        <Outlet />
      </div>
    </div>
  );
}
