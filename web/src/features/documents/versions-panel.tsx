import { useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { documentsApi, type VersionRecord } from './documents-api';

export const TRIGGER_LABEL: Record<VersionRecord['trigger'], string> = { named: 'Saved', timed: 'Auto', edit_count: 'Auto', pre_restore: 'Pre-restore' };
const LABEL_LIMIT = 200;

/** "Version history": save a named version, list them, restore one (the server keeps a pre-restore backup). */
export function VersionsPanel({ documentId, onRestored }: { documentId: string; onRestored(): void }) {
  const [versions, setVersions] = useState<VersionRecord[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [label, setLabel] = useState('');
  const [saving, setSaving] = useState(false);
  const [restoring, setRestoring] = useState<VersionRecord | null>(null);
  const [busy, setBusy] = useState(false);

  const load = useCallback(() => {
    documentsApi.versions(documentId).then(
      (rows) => {
        setVersions(rows);
        setFailed(false);
      },
      () => {
        setVersions([]);
        setFailed(true);
      },
    );
  }, [documentId]);
  useEffect(load, [load]);

  const save = async () => {
    setSaving(true);
    try {
      await documentsApi.saveVersion(documentId, label.trim());
      toast.success('Version saved');
      setLabel('');
      load();
    } catch {
      toast.error('Could not save version.');
    } finally {
      setSaving(false);
    }
  };

  const restore = async (version: VersionRecord) => {
    setBusy(true);
    try {
      await documentsApi.restoreVersion(documentId, version.version_number);
      toast.success(`Restored v${version.version_number} (a backup of the previous state was saved automatically)`);
      setRestoring(null);
      load();
      onRestored();
    } catch {
      toast.error('Could not restore version.');
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="versions-panel">
      <p className="versions-panel__intro">
        Save a named version any time, and restore an earlier one if something goes sideways. Restoring snapshots the current state as a "pre-restore" backup first, so you can undo.
      </p>
      <div className="versions-panel__save">
        <Field label="Version label" hideLabel>
          <TextInput
            value={label}
            maxLength={LABEL_LIMIT}
            placeholder="Optional label, e.g. 'Before reorg'"
            onChange={(event) => setLabel(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !saving) void save();
            }}
          />
        </Field>
        <Button tone="primary" loading={saving} onClick={() => void save()}>
          {saving ? 'Saving' : 'Save version'}
        </Button>
      </div>
      {versions === null ? (
        <LoadingRegion label="Loading versions">
          <Skeleton lines={3} />
        </LoadingRegion>
      ) : failed ? (
        <p className="versions-panel__empty">Could not load version history.</p>
      ) : versions.length === 0 ? (
        <p className="versions-panel__empty">No saved versions yet. Save one above to start.</p>
      ) : (
        <ol className="versions-panel__list">
          {versions.map((version) => (
            <li key={version.version_id} className="versions-panel__item">
              <div className="versions-panel__head">
                <strong>v{version.version_number}</strong>
                <Badge tone={version.trigger === 'named' ? 'info' : version.trigger === 'pre_restore' ? 'warning' : 'neutral'}>{TRIGGER_LABEL[version.trigger]}</Badge>
                {version.label && <span className="versions-panel__label">{version.label}</span>}
                <time dateTime={version.created_at}>{new Date(version.created_at).toLocaleString()}</time>
              </div>
              <div className="versions-panel__title">{version.title}</div>
              {version.text_preview && <p className="versions-panel__preview">{version.text_preview}</p>}
              <div className="versions-panel__foot">
                <span>{version.word_count} words</span>
                <Button size="sm" onClick={() => setRestoring(version)}>
                  Restore
                </Button>
              </div>
            </li>
          ))}
        </ol>
      )}
      <Dialog
        open={restoring !== null}
        onOpenChange={(open) => !open && setRestoring(null)}
        title={restoring ? `Restore v${restoring.version_number}?` : ''}
        description='The current document content will be replaced with this version. A "pre-restore" snapshot will be saved automatically so you can undo.'
        size="sm"
        footer={
          <>
            <Button onClick={() => setRestoring(null)}>Cancel</Button>
            <Button tone="primary" loading={busy} onClick={() => restoring && void restore(restoring)}>
              Restore
            </Button>
          </>
        }
      >
        {restoring?.label && <p>Restoring: {restoring.label}</p>}
      </Dialog>
    </div>
  );
}
