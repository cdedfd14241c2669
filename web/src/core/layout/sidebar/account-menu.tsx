import { useTranslation } from 'react-i18next';
import { useAuth } from '../../auth/auth-provider';
import { DOWNLOAD_PAGE } from '../../config';
import { isDesktop } from '../../desktop/desktop-bridge';
import { useWorkspaceNavigate } from '../../routing/use-workspace-navigate';
import { Download, LogOut, Settings, User } from '../../ui/icons';
import { Menu, MenuItem, MenuLink, MenuSeparator } from '../../ui/menu';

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
      side="top"
      trigger={
        <button type="button" className="account-menu" aria-label={t('common.account')}>
          <span className="account-menu__initial" aria-hidden="true">
            {name.charAt(0).toUpperCase() || '?'}
          </span>
          {expanded && <span className="account-menu__name">{name}</span>}
        </button>
      }
    >
      <MenuItem icon={User} onSelect={() => navigate('/settings/profile')}>
        {t('sidebar.profilePrefs')}
      </MenuItem>
      {managesWorkspace && (
        <MenuItem icon={Settings} onSelect={() => navigate('/settings/workspace')}>
          {t('sidebar.workspaceSettings')}
        </MenuItem>
      )}
      {!isDesktop() && (
        <MenuLink href={DOWNLOAD_PAGE} external icon={Download} title={t('sidebar.downloadTitle')}>
          {t('sidebar.getTheApp')}
        </MenuLink>
      )}
      <MenuSeparator />
      <MenuItem icon={LogOut} onSelect={() => void logout()}>
        {t('common.signOut')}
      </MenuItem>
    </Menu>
  );
}
