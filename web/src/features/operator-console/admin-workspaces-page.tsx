import { useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { Button } from '../../core/ui/button';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { FolderOpen } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { adminApi, type ConsoleWorkspace } from './admin-api';
import { AdminSection } from './admin-section';
import { SlugConfirmation } from './slug-confirmation';
import { formatDay, useAdminData } from './use-admin-data';
import { WorkspaceName, WorkspaceState } from './workspace-cells';

const PAGE_SIZE = 50;

type Pending = { kind: 'plan'; workspace: ConsoleWorkspace; plan: string } | { kind: 'delete'; workspace: ConsoleWorkspace } | null;

/** Every workspace on the server: reveal its owner's e-mail, change its plan, schedule its deletion. */
export function AdminWorkspacesPage() {
  const [search, setSearch] = useState('');
  const [query, setQuery] = useState('');
  const [offset, setOffset] = useState(0);
  const page = useAdminData(() => adminApi.workspaces({ q: query, offset, limit: PAGE_SIZE }), `${query}|${offset}`);
  const [emails, setEmails] = useState<Record<string, string>>({});
  const [pending, setPending] = useState<Pending>(null);
  const [typedSlug, setTypedSlug] = useState('');

  const submitSearch = (event: FormEvent) => {
    event.preventDefault();
    setOffset(0);
    setQuery(search.trim());
  };

  const reveal = async (workspace: ConsoleWorkspace) => {
    try {
      const answer = await adminApi.revealEmail(workspace.workspace_id);
      setEmails((current) => ({ ...current, [workspace.workspace_id]: answer.owner_email }));
    } catch (error) {
      toast.error((error as Error).message);
    }
  };

  const confirm = async () => {
    if (!pending) return;
    try {
      if (pending.kind === 'plan') {
        await adminApi.changePlan(pending.workspace.workspace_id, pending.plan);
        toast.success(`${pending.workspace.name} is now on the ${pending.plan} plan`);
      } else {
        await adminApi.scheduleDeletion(pending.workspace.workspace_id, typedSlug);
        toast.success(`Deletion of ${pending.workspace.name} scheduled; the owner was e-mailed`);
      }
      page.reload();
    } catch (error) {
      toast.error((error as Error).message);
      throw error;
    }
  };

  const ask = (next: Pending) => {
    setTypedSlug('');
    setPending(next);
  };

  return (
    <div className="admin-page">
      <h1 className="admin-page-title">Workspaces</h1>
      <form className="admin-toolbar" role="search" onSubmit={submitSearch}>
        <Field label="Find a workspace" hideLabel>
          <TextInput type="search" placeholder="Name or URL" value={search} onChange={(event) => setSearch(event.target.value)} />
        </Field>
        <Button type="submit">Search</Button>
      </form>
      <AdminSection state={page} label="workspaces">
        {(answer) =>
          answer.data.length === 0 ? (
            <EmptyState icon={FolderOpen} title={query ? 'No workspace matches' : 'No workspaces yet'}>
              {query ? 'Try another name or URL.' : 'Workspaces appear here once someone signs up.'}
            </EmptyState>
          ) : (
            <>
              <table className="admin-table">
                <thead>
                  <tr>
                    <th scope="col">Workspace</th>
                    <th scope="col">Plan</th>
                    <th scope="col" className="admin-num">Members</th>
                    <th scope="col">Created</th>
                    <th scope="col">State</th>
                    <th scope="col">Owner</th>
                    <th scope="col">
                      <span className="visually-hidden">Actions</span>
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {answer.data.map((workspace) => (
                    <tr key={workspace.workspace_id}>
                      <td>
                        <WorkspaceName workspace={workspace} />
                      </td>
                      <td>
                        <Select
                          size="sm"
                          label={`Plan of ${workspace.name}`}
                          value={workspace.plan}
                          options={answer.plans.map((plan) => ({ value: plan, label: plan }))}
                          onValueChange={(plan) => plan !== workspace.plan && ask({ kind: 'plan', workspace, plan })}
                        />
                      </td>
                      <td className="admin-num">{workspace.member_count}</td>
                      <td>{formatDay(workspace.created_at)}</td>
                      <td>
                        <WorkspaceState workspace={workspace} />
                      </td>
                      <td>
                        {emails[workspace.workspace_id] ? (
                          <span className="admin-mono">{emails[workspace.workspace_id]}</span>
                        ) : (
                          <Button size="sm" tone="ghost" onClick={() => void reveal(workspace)} aria-label={`Reveal the owner's e-mail of ${workspace.name}`}>
                            Reveal e-mail
                          </Button>
                        )}
                      </td>
                      <td>
                        <div className="admin-actions">
                          <Button
                            size="sm"
                            tone="danger"
                            disabled={Boolean(workspace.scheduled_deletion_at)}
                            onClick={() => ask({ kind: 'delete', workspace })}
                            aria-label={`Schedule deletion of ${workspace.name}`}
                          >
                            Schedule deletion
                          </Button>
                        </div>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
              <div className="admin-pager">
                <span className="admin-muted">
                  {answer.offset + 1}–{answer.offset + answer.data.length} of {answer.total}
                </span>
                <Button size="sm" disabled={answer.offset === 0} onClick={() => setOffset(Math.max(0, answer.offset - PAGE_SIZE))}>
                  Previous
                </Button>
                <Button size="sm" disabled={answer.offset + answer.data.length >= answer.total} onClick={() => setOffset(answer.offset + PAGE_SIZE)}>
                  Next
                </Button>
              </div>
            </>
          )
        }
      </AdminSection>
      <ConfirmDialog
        open={pending !== null}
        onOpenChange={(open) => !open && setPending(null)}
        title={pending?.kind === 'plan' ? `Change the plan of ${pending.workspace.name}?` : `Schedule deletion of ${pending?.workspace.name ?? ''}?`}
        description={
          pending?.kind === 'plan'
            ? `From ${pending.workspace.plan} to ${pending.plan}. The workspace's plan settings show the new name at once.`
            : 'The workspace is deleted after a 30-day grace period; its owner is e-mailed and can cancel until then.'
        }
        confirmLabel={pending?.kind === 'plan' ? 'Change plan' : 'Schedule deletion'}
        busyLabel={pending?.kind === 'plan' ? 'Changing...' : 'Scheduling...'}
        onConfirm={confirm}
      >
        {pending?.kind === 'delete' && <SlugConfirmation slug={pending.workspace.slug} value={typedSlug} onChange={setTypedSlug} />}
      </ConfirmDialog>
    </div>
  );
}
