import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useAuth } from '../../auth/auth-provider';
import type { Workspace } from '../../auth/workspace-provider';
import { ChevronDown } from '../../ui/icons';
import { Menu, MenuItem } from '../../ui/menu';

/** The menu of the user's workspaces; choosing another one switches to it and opens its home page. */
export function WorkspaceSwitcher({ workspace }: { workspace: Workspace }) {
  const { t } = useTranslation();
  const { workspaces, switchWorkspace } = useAuth();
  const navigate = useNavigate();
  const [switchingTo, setSwitchingTo] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const close = () => setOpen(false);
  const busy = useRef(false);

  const choose = async (workspaceId: string) => {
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
      open={open}
      onOpenChange={setOpen}
      trigger={
        <button type="button" className="workspace-switcher" aria-label={t('common.workspace')}>
          <span className="workspace-switcher__name">{workspace.name}</span>
          <ChevronDown size={14} aria-hidden="true" />
        </button>
      }
    >
      {workspaces.map((entry) => (
        <MenuItem
          key={entry.workspace_id}
          current={entry.workspace_id === workspace.workspace_id}
          busy={switchingTo === entry.workspace_id}
          busyLabel={t('common.loading')}
          detail={t(`common.role.${entry.role}`)}
          onSelect={(event) => {
            // The menu stays open until the switch is done.
            event.preventDefault();
            void choose(entry.workspace_id);
          }}
        >
          {entry.name}
        </MenuItem>
      ))}
    </Menu>
  );
}
