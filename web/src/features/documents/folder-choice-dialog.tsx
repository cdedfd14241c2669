import { useEffect, useState } from 'react';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import type { FolderRecord } from './documents-api';

const ROOT = '__root__';
export const ROOT_FOLDER_LABEL = 'Documents (root)';

export type FolderChoiceMode = 'move' | 'duplicate';

type FolderChoiceDialogProps = {
  mode: FolderChoiceMode | null;
  folders: FolderRecord[];
  currentFolderId: string | null;
  onClose(): void;
  onChoose(mode: FolderChoiceMode, folderId: string | null): Promise<void>;
};

/** "Move to folder..." and "Duplicate to folder...": a destination folder, the root included. */
export function FolderChoiceDialog({ mode, folders, currentFolderId, onClose, onChoose }: FolderChoiceDialogProps) {
  const [choice, setChoice] = useState(ROOT);
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    if (mode) setChoice(currentFolderId ?? ROOT);
  }, [mode, currentFolderId]);
  const chosen = choice === ROOT ? null : choice;
  const unchanged = mode === 'move' && chosen === currentFolderId;
  const options = [{ value: ROOT, label: ROOT_FOLDER_LABEL }, ...[...folders].sort((a, b) => a.name.localeCompare(b.name)).map((folder) => ({ value: folder.folder_id, label: folder.name }))];
  return (
    <Dialog
      open={mode !== null}
      onOpenChange={(open) => !open && onClose()}
      title={mode === 'duplicate' ? 'Duplicate to folder' : 'Move to folder'}
      size="sm"
      footer={
        <>
          <Button onClick={onClose}>Cancel</Button>
          <Button
            tone="primary"
            loading={busy}
            disabled={unchanged}
            onClick={async () => {
              setBusy(true);
              try {
                await onChoose(mode!, chosen);
                onClose();
              } catch {
                // The server client showed the failure; the dialog stays for another try.
              } finally {
                setBusy(false);
              }
            }}
          >
            {mode === 'duplicate' ? 'Duplicate' : 'Move'}
          </Button>
        </>
      }
    >
      <Field label="Destination folder">
        <Select value={choice} onValueChange={setChoice} options={options} />
      </Field>
    </Dialog>
  );
}

/** The toast after a move or copy: "Moved to " or "Duplicated into " and the folder's name. */
export function folderChoiceMessage(mode: FolderChoiceMode, folderId: string | null, folders: FolderRecord[]): string {
  const name = folderId === null ? 'Documents' : (folders.find((folder) => folder.folder_id === folderId)?.name ?? 'the folder');
  return `${mode === 'move' ? 'Moved to ' : 'Duplicated into '}${name}`;
}
