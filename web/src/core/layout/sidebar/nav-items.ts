import type { IconName } from '../icons';

export type NavItem = { path: string; labelKey: string; icon: IconName };

export const TODAY_ITEM: NavItem = { path: '/', labelKey: 'nav.today', icon: 'today' };
export const PRIMARY_ITEMS: NavItem[] = [
  { path: '/sessions', labelKey: 'nav.sessions', icon: 'sessions' },
  { path: '/reports', labelKey: 'nav.reports', icon: 'reports' },
];
/** The group behind the "More" / "Less" toggle. */
export const MORE_ITEMS: NavItem[] = [
  { path: '/goals', labelKey: 'nav.goals', icon: 'goals' },
  { path: '/tasks', labelKey: 'nav.tasks', icon: 'tasks' },
  { path: '/projects', labelKey: 'nav.projects', icon: 'projects' },
  { path: '/documents', labelKey: 'nav.documents', icon: 'documents' },
  { path: '/scratch-pad', labelKey: 'nav.scratchPad', icon: 'scratchPad' },
  { path: '/reminders', labelKey: 'nav.reminders', icon: 'reminders' },
  { path: '/teams', labelKey: 'nav.teams', icon: 'teams' },
];
export const SETTINGS_ITEM: NavItem = { path: '/settings', labelKey: 'nav.settings', icon: 'settings' };

/** The present path without its `/w/<slug>` prefix ("/" for the workspace index). */
export function unprefixedPath(pathname: string): string {
  const rest = pathname.replace(/^\/w\/[^/]+/, '');
  return rest === '' ? '/' : rest;
}

/** An item is active when the unprefixed path equals "/" (Today only) or starts with the item's path. */
export function isNavItemActive(pathname: string, itemPath: string): boolean {
  const path = unprefixedPath(pathname);
  return itemPath === '/' ? path === '/' : path.startsWith(itemPath);
}
