import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';
import { WorkspaceLink } from '../../routing/workspace-link';
import { shortcutLabel } from '../../ui/kbd';
import { Icon } from '../icons';
import { isNavItemActive, MORE_ITEMS, PRIMARY_ITEMS, SETTINGS_ITEM, TODAY_ITEM, type NavItem } from './nav-items';
import { useNavMoreOpen } from './use-nav-more-open';

/** Window event that opens the start palette from anywhere. */
export const OPEN_COMMAND_PALETTE_EVENT = 'zobrin:open-command-palette';

type Props = { expanded: boolean; onNavigate: () => void };

export function SidebarNav({ expanded, onNavigate }: Props) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const [moreOpen, toggleMore] = useNavMoreOpen();
  const insideMore = MORE_ITEMS.some((item) => isNavItemActive(pathname, item.path));

  const link = (item: NavItem) => {
    const label = t(item.labelKey);
    const active = isNavItemActive(pathname, item.path);
    return (
      <li key={item.path}>
        <WorkspaceLink
          to={item.path}
          className={active ? 'sidebar__item sidebar__item--active' : 'sidebar__item'}
          aria-current={active ? 'page' : undefined}
          aria-label={expanded ? undefined : label}
          title={expanded ? undefined : label}
          onClick={onNavigate}
        >
          <Icon name={item.icon} />
          {expanded && <span>{label}</span>}
        </WorkspaceLink>
      </li>
    );
  };

  const openSearch = () => {
    window.dispatchEvent(new Event(OPEN_COMMAND_PALETTE_EVENT));
    onNavigate();
  };

  return (
    <nav className="sidebar__nav" aria-label={t('nav.primary')}>
      <ul>
        {link(TODAY_ITEM)}
        <li>
          <button
            type="button"
            className="sidebar__item"
            onClick={openSearch}
            aria-label={expanded ? undefined : t('nav.search')}
            title={expanded ? undefined : t('nav.search')}
          >
            <Icon name="search" />
            {expanded && (
              <>
                <span>{t('nav.search')}</span>
                <kbd className="sidebar__hint">{shortcutLabel(['mod', 'k'])}</kbd>
              </>
            )}
          </button>
        </li>
        {PRIMARY_ITEMS.map(link)}
        <li>
          <button
            type="button"
            className="sidebar__item sidebar__item--toggle"
            aria-expanded={moreOpen}
            aria-controls="sidebar-more-group"
            aria-label={expanded ? undefined : t(moreOpen ? 'nav.less' : 'nav.more')}
            onClick={toggleMore}
          >
            <Icon name={moreOpen ? 'chevronDown' : 'more'} />
            {expanded && <span>{t(moreOpen ? 'nav.less' : 'nav.more')}</span>}
          </button>
        </li>
      </ul>
      {(moreOpen || insideMore) && (
        <ul id="sidebar-more-group" aria-label={t('nav.moreNavigation')}>
          {MORE_ITEMS.map(link)}
        </ul>
      )}
      <ul>{link(SETTINGS_ITEM)}</ul>
    </nav>
  );
}
