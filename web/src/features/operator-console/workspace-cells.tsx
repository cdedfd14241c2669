import { Badge } from '../../core/ui/badge';
import type { ConsoleWorkspace } from './admin-api';
import { formatDay } from './use-admin-data';

/** A workspace's name with its address under it, the first cell of the console's workspace rows. */
export function WorkspaceName({ workspace }: { workspace: Pick<ConsoleWorkspace, 'name' | 'slug'> }) {
  return (
    <>
      <div>{workspace.name}</div>
      <div className="admin-mono admin-muted">/w/{workspace.slug}</div>
    </>
  );
}

/** Archived and pending-deletion marks of a workspace row. */
export function WorkspaceState({ workspace }: { workspace: ConsoleWorkspace }) {
  if (!workspace.archived_at && !workspace.scheduled_deletion_at) return <Badge tone="success">Active</Badge>;
  return (
    <span className="admin-badges">
      {workspace.archived_at && <Badge tone="neutral">Archived</Badge>}
      {workspace.scheduled_deletion_at && <Badge tone="warning">Deletion {formatDay(workspace.scheduled_deletion_at)}</Badge>}
    </span>
  );
}
