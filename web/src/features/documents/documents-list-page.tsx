import { useCallback, useEffect, useMemo, useState } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { useAuth } from '../../core/auth/auth-provider';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { FileText, MoreHorizontal, Pin } from '../../core/ui/icons';
import { Menu, MenuItem, MenuSeparator } from '../../core/ui/menu';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { Switch } from '../../core/ui/switch';
import { Tabs } from '../../core/ui/tabs';
import { updatedAge } from './document-age';
import { documentsApi, type DocumentSummary, type MemberOption, type ProjectOption } from './documents-api';
import { useDocumentsSection } from './documents-layout';
import { documentTitle } from './explorer-tree';
import { FolderChoiceDialog, type FolderChoiceMode, folderChoiceMessage } from './folder-choice-dialog';
import { type AuthorTab, byAuthorTab, matchesSearch, splitPinned } from './document-filters';

const ALL_PROJECTS = '__all__';
const TABS: { value: AuthorTab; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'mine', label: 'Created by me' },
  { value: 'shared', label: 'Shared with me' },
];

/** The section's index: documents by author tab, search, project filter and folder, pinned first. */
export function DocumentsListPage() {
  const { folders, selectedFolderId, refresh } = useDocumentsSection();
  const { actorId } = useAuth();
  const [search, setSearch] = useSearchParams();
  const projectId = search.get('project_id');
  const tab = (search.get('author') as AuthorTab | null) ?? 'all';
  const [showArchived, setShowArchived] = useState(false);
  const [documents, setDocuments] = useState<DocumentSummary[] | null>(null);
  const [projects, setProjects] = useState<ProjectOption[]>([]);
  const [members, setMembers] = useState<MemberOption[]>([]);
  const [query, setQuery] = useState('');
  const [choosing, setChoosing] = useState<{ mode: FolderChoiceMode; document: DocumentSummary } | null>(null);
  const [deleting, setDeleting] = useState<DocumentSummary | null>(null);

  const load = useCallback(() => {
    documentsApi.list({ projectId, archived: showArchived }).then(setDocuments, () => setDocuments([]));
  }, [projectId, showArchived]);
  useEffect(load, [load]);
  useEffect(() => {
    documentsApi.projects().then(setProjects, () => setProjects([]));
    documentsApi.members().then(setMembers, () => setMembers([]));
  }, []);

  const changed = () => {
    load();
    refresh();
  };

  const setParam = (key: string, value: string | null) => {
    const next = new URLSearchParams(search);
    if (value === null) next.delete(key);
    else next.set(key, value);
    setSearch(next);
  };

  const inFolder = useMemo(
    () => (documents ?? []).filter((document) => (selectedFolderId ? document.folder_id === selectedFolderId : true)).filter((document) => matchesSearch(document, query, members)),
    [documents, selectedFolderId, query, members],
  );
  const projectName = (id: string | null) => projects.find((project) => project.project_id === id)?.name;
  const folderName = (id: string | null) => folders.find((folder) => folder.folder_id === id)?.name;

  const card = (document: DocumentSummary) => (
    <li key={document.document_id} className="document-card">
      <WorkspaceLink to={`/documents/${document.document_id}`} className="document-card__link">
        <span className="document-card__title">
          {document.pinned && <Pin size={14} aria-label="Pinned" />} {documentTitle(document)}
        </span>
        <span className="document-card__meta">
          {[projectName(document.project_id), folderName(document.folder_id), updatedAge(document.updated_at, Date.now())].filter(Boolean).join(' · ')}
        </span>
      </WorkspaceLink>
      <Menu label={`Actions for ${documentTitle(document)}`} align="end" trigger={<IconButton label="Document actions" icon={MoreHorizontal} size="sm" tone="ghost" />}>
        <MenuItem onSelect={() => void documentsApi.update(document.document_id, { pinned: !document.pinned }).then(changed)}>{document.pinned ? 'Unpin' : 'Pin'}</MenuItem>
        <MenuItem onSelect={() => setChoosing({ mode: 'move', document })}>Move to folder...</MenuItem>
        <MenuItem onSelect={() => void documentsApi.duplicate(document.document_id).then(changed)}>Duplicate</MenuItem>
        <MenuItem onSelect={() => setChoosing({ mode: 'duplicate', document })}>Duplicate to folder...</MenuItem>
        <MenuItem onSelect={() => void documentsApi.update(document.document_id, { archived: !document.archived }).then(changed)}>
          {document.archived ? 'Unarchive' : 'Archive'}
        </MenuItem>
        <MenuSeparator />
        <MenuItem tone="danger" onSelect={() => setDeleting(document)}>
          Delete
        </MenuItem>
      </Menu>
    </li>
  );

  const listFor = (value: AuthorTab) => {
    if (documents === null) {
      return (
        <LoadingRegion label="Loading documents">
          <Skeleton lines={5} />
        </LoadingRegion>
      );
    }
    const { pinned, rest } = splitPinned(byAuthorTab(inFolder, value, actorId));
    if (pinned.length + rest.length === 0) {
      return (
        <EmptyState icon={FileText} title={query ? 'No documents match your search' : 'No documents yet'} level={3}>
          {query ? 'Try another title or author.' : 'Create one with "New Document" to start writing.'}
        </EmptyState>
      );
    }
    return (
      <>
        {pinned.length > 0 && (
          <section aria-label="Pinned">
            <h2 className="documents-list__group">Pinned</h2>
            <ul className="documents-list">{pinned.map(card)}</ul>
          </section>
        )}
        {rest.length > 0 && <ul className="documents-list">{rest.map(card)}</ul>}
      </>
    );
  };

  return (
    <div className="documents-index">
      <div className="documents-index__filters">
        <Field label="Search documents" hideLabel>
          <TextInput type="search" placeholder="Search documents or author..." value={query} onChange={(event) => setQuery(event.target.value)} />
        </Field>
        <div className="documents-index__project">
          <Select
            label="Project"
            value={projectId ?? ALL_PROJECTS}
            onValueChange={(value) => setParam('project_id', value === ALL_PROJECTS ? null : value)}
            options={[{ value: ALL_PROJECTS, label: 'All projects' }, ...projects.map((project) => ({ value: project.project_id, label: project.name }))]}
          />
        </div>
        <Switch checked={showArchived} onCheckedChange={setShowArchived} label="Archived" />
      </div>
      <Tabs
        label="Documents by author"
        value={tab}
        onValueChange={(value) => setParam('author', value === 'all' ? null : value)}
        items={TABS.map(({ value, label }) => ({
          value,
          label: `${label} (${byAuthorTab(inFolder, value, actorId).length})`,
          content: listFor(value),
        }))}
      />
      <FolderChoiceDialog
        mode={choosing?.mode ?? null}
        folders={folders}
        currentFolderId={choosing?.document.folder_id ?? null}
        onClose={() => setChoosing(null)}
        onChoose={async (mode, folderId) => {
          const target = choosing!.document;
          if (mode === 'move') await documentsApi.move(target.document_id, folderId);
          else await documentsApi.duplicate(target.document_id, folderId);
          toast.success(folderChoiceMessage(mode, folderId, folders));
          changed();
        }}
      />
      <Dialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={deleting ? `Delete "${documentTitle(deleting)}"?` : ''}
        description="This cannot be undone."
        size="sm"
        footer={
          <>
            <Button onClick={() => setDeleting(null)}>Cancel</Button>
            <Button
              tone="danger"
              onClick={() => {
                void documentsApi.remove(deleting!.document_id).then(() => {
                  setDeleting(null);
                  changed();
                });
              }}
            >
              Delete document
            </Button>
          </>
        }
      />
    </div>
  );
}
