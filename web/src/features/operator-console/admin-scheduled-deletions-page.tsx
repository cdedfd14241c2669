import { useState } from 'react';
import { toast } from 'sonner';
import { Button } from '../../core/ui/button';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { CalendarDays } from '../../core/ui/icons';
import { adminApi, type ConsoleWorkspace } from './admin-api';
import { AdminSection } from './admin-section';
import { SlugConfirmation } from './slug-confirmation';
import { WorkspaceName } from './workspace-cells';
import { formatDay, useAdminData } from './use-admin-data';

type Pending = { kind: 'cancel' | 'delete'; workspace: ConsoleWorkspace } | null;

/** Workspaces waiting out their grace period: cancel the deletion, or carry it out now. */
export function AdminScheduledDeletionsPage() {
  const list = useAdminData(adminApi.scheduledDeletions);
  const [pending, setPending] = useState<Pending>(null);
  const [typedSlug, setTypedSlug] = useState('');

  const confirm = async () => {
    if (!pending) return;
    try {
      if (pending.kind === 'cancel') {
        await adminApi.cancelDeletion(pending.workspace.workspace_id);
        toast.success(`Deletion of ${pending.workspace.name} cancelled`);
      } else {
        await adminApi.deleteNow(pending.workspace.workspace_id, typedSlug);
        toast.success(`${pending.workspace.name} was deleted`);
      }
      list.reload();
    } catch (error) {
      toast.error((error as Error).message);
      throw error;
    }
  };

  const ask = (kind: 'cancel' | 'delete', workspace: ConsoleWorkspace) => {
    setTypedSlug('');
    setPending({ kind, workspace });
  };

  return (
    <div className="admin-page">
      <h1 className="admin-page-title">Scheduled deletions</h1>
      <AdminSection state={list} label="scheduled deletions">
        {(rows) =>
          rows.length === 0 ? (
            <EmptyState icon={CalendarDays} title="No deletions pending">
              Workspaces whose deletion is scheduled, by their owner or from the Workspaces page, wait here until their date.
            </EmptyState>
          ) : (
            <table className="admin-table">
              <thead>
                <tr>
                  <th scope="col">Workspace</th>
                  <th scope="col">Plan</th>
                  <th scope="col" className="admin-num">Members</th>
                  <th scope="col">Due</th>
                  <th scope="col">
                    <span className="visually-hidden">Actions</span>
                  </th>
                </tr>
              </thead>
              <tbody>
                {rows.map((workspace) => (
                  <tr key={workspace.workspace_id}>
                    <td>
                      <WorkspaceName workspace={workspace} />
                    </td>
                    <td>{workspace.plan}</td>
                    <td className="admin-num">{workspace.member_count}</td>
                    <td>{formatDay(workspace.scheduled_deletion_at)}</td>
                    <td>
                      <div className="admin-actions">
                        <Button size="sm" onClick={() => ask('cancel', workspace)} aria-label={`Cancel deletion of ${workspace.name}`}>
                          Cancel deletion
                        </Button>
                        <Button size="sm" tone="danger" onClick={() => ask('delete', workspace)} aria-label={`Delete ${workspace.name} now`}>
                          Delete now
                        </Button>
                      </div>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )
        }
      </AdminSection>
      <ConfirmDialog
        open={pending !== null}
        onOpenChange={(open) => !open && setPending(null)}
        title={pending?.kind === 'cancel' ? `Cancel the deletion of ${pending.workspace.name}?` : `Delete ${pending?.workspace.name ?? ''} now?`}
        description={
          pending?.kind === 'cancel'
            ? 'The workspace stays, as it is; its owner can use it as before.'
            : 'Everything in the workspace is deleted at once and cannot be restored. Its members are signed out of it.'
        }
        confirmLabel={pending?.kind === 'cancel' ? 'Cancel deletion' : 'Delete now'}
        busyLabel={pending?.kind === 'cancel' ? 'Cancelling...' : 'Deleting...'}
        onConfirm={confirm}
      >
        {pending?.kind === 'delete' && <SlugConfirmation slug={pending.workspace.slug} value={typedSlug} onChange={setTypedSlug} />}
      </ConfirmDialog>
    </div>
  );
}
