import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useAuth } from '../../auth/auth-provider';
import type { Workspace } from '../../auth/workspace-provider';
import { Icon } from '../icons';
import { Menu } from '../menu';

/** The menu of the user's workspaces; choosing another one switches to it and opens its home page. */
export function WorkspaceSwitcher({ workspace }: { workspace: Workspace }) {
  const { t } = useTranslation();
  const { workspaces, switchWorkspace } = useAuth();
  const navigate = useNavigate();
  const [switchingTo, setSwitchingTo] = useState<string | null>(null);
  const busy = useRef(false);

  const choose = async (workspaceId: string, close: () => void) => {
    if (workspaceId === workspace.workspace_id || busy.current) return;
    busy.current = true;
    setSwitchingTo(workspaceId);
    try {
      await switchWorkspace(workspaceId);
      close();
      // Leave the old workspace's address, or its slug would switch straight back; "/" gains the new prefix.
      void navigate('/');
    } catch {
      // The server client has already shown why the switch failed.
    } finally {
      busy.current = false;
      setSwitchingTo(null);
    }
  };

  return (
    <Menu
      label={t('common.workspace')}
      triggerClassName="workspace-switcher"
      trigger={
        <>
          <span className="workspace-switcher__name">{workspace.name}</span>
          <Icon name="chevronDown" size={14} />
        </>
      }
    >
      {(close) =>
        workspaces.map((entry) => {
          const current = entry.workspace_id === workspace.workspace_id;
          return (
            <button
              key={entry.workspace_id}
              type="button"
              role="menuitem"
              className="menu__item"
              aria-current={current ? 'true' : undefined}
              aria-busy={switchingTo === entry.workspace_id}
              onClick={() => void choose(entry.workspace_id, close)}
            >
              <span className="menu__item-main">
                <span>{entry.name}</span>
                <span className="menu__item-sub">{t(`common.role.${entry.role}`)}</span>
              </span>
              {current && <Icon name="check" size={16} />}
              {switchingTo === entry.workspace_id && <span className="spinner" aria-label={t('common.loading')} />}
            </button>
          );
        })
      }
    </Menu>
  );
}
