import { type DragEvent, useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { ChevronDown, ChevronRight, FileText, Folder, FolderOpen, FolderPlus, MoreHorizontal } from '../../core/ui/icons';
import { Menu, MenuItem } from '../../core/ui/menu';
import { documentsApi, type DocumentSummary, type FolderRecord } from './documents-api';
import { acceptsDrag, buildTree, DOCUMENT_DRAG_TYPE, documentTitle, dropAction, FOLDER_CYCLE_MESSAGE, FOLDER_DRAG_TYPE, type FolderNode, selfAndAncestors } from './explorer-tree';

type FolderExplorerProps = {
  folders: FolderRecord[];
  documents: DocumentSummary[];
  selectedFolderId: string | null;
  activeDocumentId: string | null;
  onSelectFolder(folderId: string | null): void;
  onChanged(): void;
};

type NameDialog = { kind: 'new'; parentFolderId: string | null } | { kind: 'rename'; folder: FolderRecord };

/** The folder tree with its documents: select, create, rename, delete, and drag documents and folders about. */
export function FolderExplorer({ folders, documents, selectedFolderId, activeDocumentId, onSelectFolder, onChanged }: FolderExplorerProps) {
  const tree = useMemo(() => buildTree(folders, documents), [folders, documents]);
  const [expanded, setExpanded] = useState<Set<string>>(new Set());
  const [dropTarget, setDropTarget] = useState<string | null | undefined>(undefined);
  const [nameDialog, setNameDialog] = useState<NameDialog | null>(null);
  const [name, setName] = useState('');
  const [deleting, setDeleting] = useState<FolderRecord | null>(null);

  const expand = (ids: string[]) => setExpanded((current) => new Set([...current, ...ids]));

  // The chosen folder and the folders above the open document are shown open.
  useEffect(() => {
    const activeFolder = documents.find((document) => document.document_id === activeDocumentId)?.folder_id ?? null;
    expand([...selfAndAncestors(folders, selectedFolderId), ...selfAndAncestors(folders, activeFolder)]);
  }, [folders, documents, selectedFolderId, activeDocumentId]);

  const toggle = (folderId: string) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(folderId)) next.delete(folderId);
      else next.add(folderId);
      return next;
    });

  const onDrop = async (event: DragEvent, target: string | null) => {
    event.preventDefault();
    setDropTarget(undefined);
    const action = dropAction(event.dataTransfer, target, folders);
    try {
      if (action.kind === 'refuse-cycle') {
        toast.error(FOLDER_CYCLE_MESSAGE);
        return;
      }
      if (action.kind === 'move-document') await documentsApi.move(action.documentId, action.folderId);
      else if (action.kind === 'move-folder') await documentsApi.moveFolder(action.folderId, action.parentFolderId);
      else return;
    } catch (error) {
      if ((error as { status?: number }).status === 409) toast.error(FOLDER_CYCLE_MESSAGE);
      return;
    }
    if (target) expand([target]);
    onChanged();
  };

  const dropProps = (target: string | null) => ({
    onDragOver: (event: DragEvent) => {
      if (!acceptsDrag(event.dataTransfer.types)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      setDropTarget(target);
    },
    onDragLeave: () => setDropTarget((current) => (current === target ? undefined : current)),
    onDrop: (event: DragEvent) => void onDrop(event, target),
  });

  const saveName = async () => {
    const trimmed = name.trim();
    if (!nameDialog || trimmed === '') return;
    try {
      if (nameDialog.kind === 'new') {
        await documentsApi.createFolder(trimmed, nameDialog.parentFolderId);
        if (nameDialog.parentFolderId) expand([nameDialog.parentFolderId]);
      } else if (trimmed !== nameDialog.folder.name) {
        await documentsApi.renameFolder(nameDialog.folder.folder_id, trimmed);
      }
      setNameDialog(null);
      onChanged();
    } catch {
      // The server client showed the failure; the dialog stays open.
    }
  };

  const openNameDialog = (dialog: NameDialog) => {
    setName(dialog.kind === 'rename' ? dialog.folder.name : '');
    setNameDialog(dialog);
  };

  const documentRow = (document: DocumentSummary, depth: number) => (
    <li key={document.document_id}>
      <WorkspaceLink
        to={`/documents/${document.document_id}`}
        className={document.document_id === activeDocumentId ? 'explorer__row explorer__row--active' : 'explorer__row'}
        style={{ paddingInlineStart: `calc(${depth} * var(--space-4) + var(--space-6))` }}
        draggable
        onDragStart={(event) => {
          event.dataTransfer.setData(DOCUMENT_DRAG_TYPE, document.document_id);
          event.dataTransfer.effectAllowed = 'move';
        }}
      >
        <FileText size={14} aria-hidden /> <span className="explorer__label">{documentTitle(document)}</span>
      </WorkspaceLink>
    </li>
  );

  const folderRow = (node: FolderNode, depth: number) => {
    const { folder } = node;
    const open = expanded.has(folder.folder_id);
    return (
      <li key={folder.folder_id}>
        <div
          className={[
            'explorer__row',
            folder.folder_id === selectedFolderId && 'explorer__row--selected',
            dropTarget === folder.folder_id && 'explorer__row--drop',
          ]
            .filter(Boolean)
            .join(' ')}
          style={{ paddingInlineStart: `calc(${depth} * var(--space-4))` }}
          draggable
          onDragStart={(event) => {
            event.dataTransfer.setData(FOLDER_DRAG_TYPE, folder.folder_id);
            event.dataTransfer.effectAllowed = 'move';
          }}
          {...dropProps(folder.folder_id)}
        >
          <IconButton label={open ? `Collapse ${folder.name}` : `Expand ${folder.name}`} icon={open ? ChevronDown : ChevronRight} size="sm" tone="ghost" onClick={() => toggle(folder.folder_id)} />
          <button type="button" className="explorer__select" aria-pressed={folder.folder_id === selectedFolderId} onClick={() => onSelectFolder(folder.folder_id)}>
            {open ? <FolderOpen size={14} aria-hidden /> : <Folder size={14} aria-hidden />} <span className="explorer__label">{folder.name}</span>
          </button>
          <Menu label={`Folder ${folder.name}`} align="end" trigger={<IconButton label={`Actions for ${folder.name}`} icon={MoreHorizontal} size="sm" tone="ghost" />}>
            <MenuItem onSelect={() => openNameDialog({ kind: 'rename', folder })}>Rename</MenuItem>
            <MenuItem onSelect={() => openNameDialog({ kind: 'new', parentFolderId: folder.folder_id })}>New sub-folder</MenuItem>
            <MenuItem tone="danger" onSelect={() => setDeleting(folder)}>
              Delete folder
            </MenuItem>
          </Menu>
        </div>
        {open && (
          <ul className="explorer__list">
            {node.children.map((child) => folderRow(child, depth + 1))}
            {node.documents.map((document) => documentRow(document, depth + 1))}
          </ul>
        )}
      </li>
    );
  };

  return (
    <nav className="explorer" aria-label="Folders">
      <div className="explorer__head">
        <Button size="sm" tone="ghost" icon={FolderPlus} onClick={() => openNameDialog({ kind: 'new', parentFolderId: null })}>
          New folder
        </Button>
      </div>
      <div
        className={['explorer__row', 'explorer__all', selectedFolderId === null && 'explorer__row--selected', dropTarget === null && 'explorer__row--drop'].filter(Boolean).join(' ')}
        {...dropProps(null)}
      >
        <button type="button" className="explorer__select" aria-pressed={selectedFolderId === null} onClick={() => onSelectFolder(null)}>
          <FileText size={14} aria-hidden /> <span className="explorer__label">All documents</span>
        </button>
      </div>
      <ul className="explorer__list">
        {tree.roots.map((node) => folderRow(node, 0))}
        {tree.rootDocuments.map((document) => documentRow(document, 0))}
      </ul>

      <Dialog
        open={nameDialog !== null}
        onOpenChange={(open) => !open && setNameDialog(null)}
        title={nameDialog?.kind === 'rename' ? 'Rename folder' : 'New folder'}
        size="sm"
        footer={
          <>
            <Button onClick={() => setNameDialog(null)}>Cancel</Button>
            <Button tone="primary" disabled={name.trim() === ''} onClick={() => void saveName()}>
              {nameDialog?.kind === 'rename' ? 'Rename' : 'Create folder'}
            </Button>
          </>
        }
      >
        <Field label="Name">
          <TextInput value={name} placeholder="Folder name" autoFocus onChange={(event) => setName(event.target.value)} onKeyDown={(event) => event.key === 'Enter' && void saveName()} />
        </Field>
      </Dialog>
      <Dialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={deleting ? `Delete "${deleting.name}"?` : ''}
        description='Documents inside will be moved to the "Documents" root.'
        size="sm"
        footer={
          <>
            <Button onClick={() => setDeleting(null)}>Cancel</Button>
            <Button
              tone="danger"
              onClick={() => {
                const folder = deleting!;
                void documentsApi.deleteFolder(folder.folder_id).then(() => {
                  setDeleting(null);
                  if (selectedFolderId === folder.folder_id) onSelectFolder(null);
                  onChanged();
                });
              }}
            >
              Delete folder
            </Button>
          </>
        }
      />
    </nav>
  );
}
