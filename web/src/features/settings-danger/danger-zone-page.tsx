import { type FormEvent, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { SettingsPage } from '../../core/settings/settings-page';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { Archive, RotateCcw, Trash2 } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { confirmsWorkspaceUrl, DELETION_GRACE_DAYS, localDay } from './deletion-confirmation';

/** The parts of the workspace settings this page reads. */
interface LifecycleRecord {
  slug: string;
  archived_at: string | null;
  scheduled_deletion_at: string | null;
}

const OWNER_ONLY = 'Only the workspace owner can archive or delete this workspace.';

function ScheduleDeletionDialog({ slug, onClose, onScheduled }: { slug: string; onClose: () => void; onScheduled: (record: LifecycleRecord) => void }) {
  const [typed, setTyped] = useState('');
  const [busy, setBusy] = useState(false);
  const matches = confirmsWorkspaceUrl(typed, slug);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!matches) return;
    setBusy(true);
    try {
      const reply = await apiClient.post<{ data: LifecycleRecord }>('/workspaces/me/schedule-deletion', { confirm_slug: typed.trim() });
      toast.success('Deletion scheduled. We e-mailed you the date.');
      onScheduled(reply.data);
    } catch {
      setBusy(false);
    }
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Schedule deletion"
      description={`The workspace and everything in it will be deleted in ${DELETION_GRACE_DAYS} days. Until then you can cancel.`}
      size="sm"
      dismissible={!busy}
    >
      <form className="settings-page__stack" onSubmit={(event) => void submit(event)}>
        <Field label="Workspace URL" hint={`Type ${slug} to confirm.`}>
          <TextInput autoComplete="off" spellCheck={false} value={typed} onChange={(event) => setTyped(event.target.value)} placeholder={slug} />
        </Field>
        <div className="settings-page__row">
          <Button tone="ghost" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button type="submit" tone="danger" icon={Trash2} loading={busy} disabled={!matches}>
            Schedule deletion
          </Button>
        </div>
      </form>
    </Dialog>
  );
}

function Controls({ record, isOwner, onChange }: { record: LifecycleRecord; isOwner: boolean; onChange: (record: LifecycleRecord) => void }) {
  const { refreshWorkspace } = useWorkspace();
  const [confirmArchive, setConfirmArchive] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [busy, setBusy] = useState<'unarchive' | 'cancel' | null>(null);

  const call = async (kind: 'unarchive' | 'cancel') => {
    setBusy(kind);
    try {
      const reply =
        kind === 'unarchive'
          ? await apiClient.post<{ data: LifecycleRecord }>('/workspaces/me/unarchive', {})
          : await apiClient.delete<{ data: LifecycleRecord }>('/workspaces/me/schedule-deletion');
      onChange(reply.data);
      toast.success(kind === 'unarchive' ? 'Workspace unarchived' : 'Deletion cancelled');
      await refreshWorkspace();
    } catch {
      // The API client has shown the server's reason.
    } finally {
      setBusy(null);
    }
  };

  return (
    <>
      <Card as="section" title="Archive workspace" labelledBy="danger-archive" actions={record.archived_at ? <Badge tone="warning">Archived</Badge> : undefined}>
        <div className="settings-page__stack">
          {record.archived_at ? (
            <p className="settings-page__note">Workspace archived on {localDay(record.archived_at)}. Everyone can still sign in and read; nothing can be changed until it is unarchived.</p>
          ) : (
            <p className="settings-page__note">An archived workspace is read-only: everyone can still sign in and read, but nothing can be changed until it is unarchived.</p>
          )}
          <div className="settings-page__row">
            {record.archived_at ? (
              <Button tone="primary" icon={RotateCcw} disabled={!isOwner} loading={busy === 'unarchive'} onClick={() => void call('unarchive')}>
                Unarchive workspace
              </Button>
            ) : (
              <Button tone="danger" icon={Archive} disabled={!isOwner} onClick={() => setConfirmArchive(true)}>
                Archive workspace
              </Button>
            )}
          </div>
        </div>
      </Card>
      <Card as="section" title="Delete workspace" labelledBy="danger-delete" actions={record.scheduled_deletion_at ? <Badge tone="danger">Deletion scheduled</Badge> : undefined}>
        <div className="settings-page__stack">
          {record.scheduled_deletion_at ? (
            <p className="settings-page__note">Scheduled for deletion on {localDay(record.scheduled_deletion_at)}. Cancel before then to keep the workspace.</p>
          ) : (
            <p className="settings-page__note">
              Asks for the workspace to be deleted with its sessions, plates, goals, projects, tasks and documents once a {DELETION_GRACE_DAYS}-day
              grace period is over; the server's operator carries it out. The owner is e-mailed, and can cancel until then.
            </p>
          )}
          <div className="settings-page__row">
            {record.scheduled_deletion_at ? (
              <Button tone="primary" icon={RotateCcw} disabled={!isOwner} loading={busy === 'cancel'} onClick={() => void call('cancel')}>
                Cancel deletion
              </Button>
            ) : (
              <Button tone="danger" icon={Trash2} disabled={!isOwner} onClick={() => setDeleting(true)}>
                Schedule deletion…
              </Button>
            )}
          </div>
        </div>
      </Card>
      <ConfirmDialog
        open={confirmArchive}
        onOpenChange={setConfirmArchive}
        title="Archive this workspace?"
        description="Nobody will be able to change anything in it until it is unarchived."
        confirmLabel="Archive"
        onConfirm={async () => {
          const reply = await apiClient.post<{ data: LifecycleRecord }>('/workspaces/me/archive', {});
          onChange(reply.data);
          toast.success('Workspace archived');
        }}
      />
      {deleting && (
        <ScheduleDeletionDialog
          slug={record.slug}
          onClose={() => setDeleting(false)}
          onScheduled={(updated) => {
            setDeleting(false);
            onChange(updated);
          }}
        />
      )}
    </>
  );
}

/** Archive or unarchive the workspace, and schedule or cancel its deletion; the owner's alone. */
export function DangerZonePage() {
  const { user } = useAuth();
  const isOwner = user?.role === 'owner';
  const isManager = isOwner || user?.role === 'admin';
  const [record, setRecord] = useState<LifecycleRecord | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    if (!isManager) return;
    let stale = false;
    apiClient
      .get<{ data: LifecycleRecord }>('/workspaces/me/settings', { silent: true })
      .then((reply) => !stale && setRecord(reply.data))
      .catch(() => !stale && setFailed(true));
    return () => {
      stale = true;
    };
  }, [isManager]);

  return (
    <SettingsPage title="Danger Zone" subtitle="Archive or delete this workspace.">
      {!isOwner && (
        <p className="settings-page__note" role="note">
          {OWNER_ONLY}
        </p>
      )}
      {!isManager ? null : failed ? (
        <p className="settings-page__failed" role="alert">Could not load the workspace. Try again in a moment.</p>
      ) : !record ? (
        <LoadingRegion label="Loading the workspace">
          <Skeleton shape="block" height={10} />
          <Skeleton shape="block" height={10} />
        </LoadingRegion>
      ) : (
        <Controls record={record} isOwner={isOwner} onChange={setRecord} />
      )}
    </SettingsPage>
  );
}
