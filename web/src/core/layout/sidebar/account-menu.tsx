import { useTranslation } from 'react-i18next';
import { useAuth } from '../../auth/auth-provider';
import { DOWNLOAD_PAGE } from '../../config';
import { isDesktop } from '../../desktop/desktop-bridge';
import { useWorkspaceNavigate } from '../../routing/use-workspace-navigate';
import { Menu } from '../menu';

/** The user's initial and name; its menu leads to the settings, the app download and sign-out. */
export function AccountMenu({ expanded }: { expanded: boolean }) {
  const { t } = useTranslation();
  const { user, logout } = useAuth();
  const navigate = useWorkspaceNavigate();
  const name = user?.display_name || user?.email || '';
  const managesWorkspace = user?.role === 'owner' || user?.role === 'admin';

  return (
    <Menu
      label={t('common.account')}
      triggerClassName="account-menu"
      placement="above"
      trigger={
        <>
          <span className="account-menu__initial" aria-hidden="true">
            {name.charAt(0).toUpperCase() || '?'}
          </span>
          {expanded && <span className="account-menu__name">{name}</span>}
        </>
      }
    >
      {(close) => (
        <>
          <button type="button" role="menuitem" className="menu__item" onClick={() => { close(); navigate('/settings/profile'); }}>
            {t('sidebar.profilePrefs')}
          </button>
          {managesWorkspace && (
            <button type="button" role="menuitem" className="menu__item" onClick={() => { close(); navigate('/settings/workspace'); }}>
              {t('sidebar.workspaceSettings')}
            </button>
          )}
          {!isDesktop() && (
            <a role="menuitem" className="menu__item" href={DOWNLOAD_PAGE} target="_blank" rel="noreferrer" title={t('sidebar.downloadTitle')}>
              {t('sidebar.getTheApp')}
            </a>
          )}
          <div role="separator" className="menu__separator" />
          <button type="button" role="menuitem" className="menu__item" onClick={() => { close(); void logout(); }}>
            {t('common.signOut')}
          </button>
        </>
      )}
    </Menu>
  );
}
