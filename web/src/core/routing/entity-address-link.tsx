import type { MouseEvent, ReactNode } from 'react';
import { Icon, type IconName } from '../layout/icons';
import { entityPath, parseEntityAddress } from './entity-address';
import { useWorkspaceNavigate } from './use-workspace-navigate';

const TYPE_ICONS: Partial<Record<string, IconName>> = {
  task: 'tasks',
  goal: 'goals',
  project: 'projects',
  session: 'sessions',
  document: 'documents',
  user: 'teams',
  team: 'teams',
  report: 'reports',
  plate: 'today',
  settings: 'settings',
};

function isPlainClick(event: MouseEvent): boolean {
  return event.button === 0 && !event.metaKey && !event.ctrlKey && !event.shiftKey && !event.altKey;
}

/**
 * A link in an assistant answer. zobrin://<type>/<id> becomes a chip that opens the entity inside the
 * workspace; any other address is an ordinary link opened in a new window.
 */
export function EntityAddressLink({ href, children }: { href: string; children: ReactNode }) {
  const navigate = useWorkspaceNavigate();
  const address = parseEntityAddress(href);
  if (!address) {
    return (
      <a href={href} target="_blank" rel="noreferrer">
        {children}
      </a>
    );
  }
  const path = entityPath(address);
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    // Modified clicks and other buttons are left to the webview (new tab, new window, context menu).
    if (!isPlainClick(event)) return;
    event.preventDefault();
    if (path) navigate(path);
  };
  return (
    <a href={path ?? href} className="entity-chip" title={`Open ${address.type}`} onClick={onClick}>
      <Icon name={TYPE_ICONS[address.type] ?? 'more'} size={14} />
      <span>{children}</span>
    </a>
  );
}
