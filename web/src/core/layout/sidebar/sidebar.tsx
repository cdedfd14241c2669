import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuth } from '../../auth/auth-provider';
import { useWorkspace, type Workspace } from '../../auth/workspace-provider';
import { DOWNLOAD_PAGE, PRODUCT_SITE } from '../../config';
import { PlateSummary } from '../../../features/plate/plate-summary';
import { isDesktop } from '../../desktop/desktop-bridge';
import { WorkspaceLink } from '../../routing/workspace-link';
import { Icon } from '../icons';
import { NARROW_QUERY, useMediaQuery, useMobileMode } from '../use-media-query';
import { AccountMenu } from './account-menu';
import { SidebarNav } from './sidebar-nav';
import { WorkspaceMark } from './workspace-mark';
import { WorkspaceSwitcher } from './workspace-switcher';

type PanelProps = {
  workspace: Workspace;
  expanded: boolean;
  /** The collapse button: collapses or expands, or closes the drawer. */
  onToggle: () => void;
  onNavigate: () => void;
};

function SidebarPanel({ workspace, expanded, onToggle, onNavigate }: PanelProps) {
  const { t } = useTranslation();
  const { workspaces } = useAuth();
  const inBrowser = !isDesktop();
  return (
    <aside className={expanded ? 'sidebar sidebar--expanded' : 'sidebar'}>
      <div className="sidebar__head">
        <WorkspaceMark workspace={workspace} />
        {expanded && (
          <WorkspaceLink to="/" className="sidebar__workspace-name" onClick={onNavigate}>
            {workspace.name}
          </WorkspaceLink>
        )}
        <button
          type="button"
          className="icon-button sidebar__toggle"
          aria-label={t(expanded ? 'sidebar.collapse' : 'sidebar.expand')}
          title={t(expanded ? 'sidebar.collapse' : 'sidebar.expand')}
          onClick={onToggle}
        >
          <Icon name={expanded ? 'chevronLeft' : 'chevronRight'} />
        </button>
      </div>
      {expanded && workspaces.length > 1 && <WorkspaceSwitcher workspace={workspace} />}
      <SidebarNav expanded={expanded} onNavigate={onNavigate} />
      <div className="sidebar__foot">
        {expanded && <PlateSummary onNavigate={onNavigate} />}
        {expanded && (
          <div className="sidebar__links">
            <a href={PRODUCT_SITE} target="_blank" rel="noreferrer" className="sidebar__site wordmark">
              Zobrin
            </a>
            {inBrowser && (
              <a href={DOWNLOAD_PAGE} target="_blank" rel="noreferrer" title={t('sidebar.downloadTitle')}>
                <Icon name="download" size={14} /> {t('sidebar.getTheApp')}
              </a>
            )}
          </div>
        )}
        <AccountMenu expanded={expanded} />
      </div>
    </aside>
  );
}

type SidebarProps = { drawerOpen: boolean; onDrawerChange: (open: boolean) => void };

/**
 * The sidebar: 14 rem expanded, 3.5 rem collapsed. Under 768 px it is a collapsed rail (none in mobile mode)
 * that opens over the page as a drawer with a dimmed backdrop.
 */
export function Sidebar({ drawerOpen, onDrawerChange }: SidebarProps) {
  const { workspace } = useWorkspace();
  const { loadWorkspaces } = useAuth();
  const narrow = useMediaQuery(NARROW_QUERY);
  const mobile = useMobileMode();
  const [expanded, setExpanded] = useState(true);

  useEffect(() => {
    void loadWorkspaces();
    // The list is loaded once when the sidebar mounts.
  }, []);

  useEffect(() => {
    if (!drawerOpen) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onDrawerChange(false);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [drawerOpen, onDrawerChange]);

  if (!workspace) return null;
  if (!narrow) {
    return (
      <SidebarPanel workspace={workspace} expanded={expanded} onToggle={() => setExpanded((value) => !value)} onNavigate={() => {}} />
    );
  }
  const closeDrawer = () => onDrawerChange(false);
  return (
    <>
      {!mobile && (
        <SidebarPanel workspace={workspace} expanded={false} onToggle={() => onDrawerChange(true)} onNavigate={() => {}} />
      )}
      {drawerOpen && (
        <div className="sidebar-drawer">
          <div className="sidebar-drawer__backdrop" onClick={closeDrawer} aria-hidden="true" />
          <SidebarPanel workspace={workspace} expanded onToggle={closeDrawer} onNavigate={closeDrawer} />
        </div>
      )}
    </>
  );
}
