import { useCallback, useEffect, useState } from 'react';
import { Outlet, useOutletContext, useParams, useSearchParams } from 'react-router';
import { useMediaQuery, NARROW_QUERY } from '../../core/layout/use-media-query';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Button } from '../../core/ui/button';
import { PanelLeft, Plus } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { documentsApi, type DocumentSummary, type FolderRecord } from './documents-api';
import { FolderExplorer } from './folder-explorer';
import './documents.css';

export const EXPLORER_COLLAPSED_KEY = 'zobrin:documents-explorer-collapsed';

export interface DocumentsSection {
  folders: FolderRecord[];
  explorerDocuments: DocumentSummary[];
  selectedFolderId: string | null;
  /** Reloads the folders and the explorer's documents after a change. */
  refresh(): void;
}

export const useDocumentsSection = () => useOutletContext<DocumentsSection>();

/** The documents section: the folder explorer beside the list or the open document, under one header. */
export function DocumentsLayout() {
  const { id: activeDocumentId = null } = useParams();
  const [search, setSearch] = useSearchParams();
  const navigate = useWorkspaceNavigate();
  const narrow = useMediaQuery(NARROW_QUERY);
  const [collapsed, setCollapsed] = useState(() => localStorage.getItem(EXPLORER_COLLAPSED_KEY) === '1');
  const [sheetOpen, setSheetOpen] = useState(false);
  const [folders, setFolders] = useState<FolderRecord[]>([]);
  const [explorerDocuments, setExplorerDocuments] = useState<DocumentSummary[]>([]);
  const [creating, setCreating] = useState(false);
  const selectedFolderId = search.get('folder');

  const refresh = useCallback(() => {
    documentsApi.folders().then(setFolders, () => setFolders([]));
    documentsApi.list({ archived: false }).then(setExplorerDocuments, () => setExplorerDocuments([]));
  }, []);
  // The explorer follows the open document too (a new title, a move made from its menu).
  useEffect(refresh, [refresh, activeDocumentId]);

  const setCollapsedRemembered = (value: boolean) => {
    localStorage.setItem(EXPLORER_COLLAPSED_KEY, value ? '1' : '0');
    setCollapsed(value);
  };

  const selectFolder = (folderId: string | null) => {
    setSheetOpen(false);
    if (activeDocumentId) {
      navigate(folderId ? `/documents?folder=${encodeURIComponent(folderId)}` : '/documents');
      return;
    }
    const next = new URLSearchParams(search);
    if (folderId) next.set('folder', folderId);
    else next.delete('folder');
    setSearch(next);
  };

  const newDocument = async () => {
    setCreating(true);
    try {
      const created = await documentsApi.create({ title: 'Untitled', project_id: search.get('project_id'), folder_id: selectedFolderId });
      navigate(`/documents/${created.document_id}`);
    } catch {
      // The server client showed the failure.
    } finally {
      setCreating(false);
    }
  };

  const chosenFolder = folders.find((folder) => folder.folder_id === selectedFolderId);
  const explorer = (
    <FolderExplorer
      folders={folders}
      documents={explorerDocuments}
      selectedFolderId={selectedFolderId}
      activeDocumentId={activeDocumentId}
      onSelectFolder={selectFolder}
      onChanged={refresh}
    />
  );

  return (
    <div className="documents-layout">
      <header className="documents-layout__header">
        <Button
          size="sm"
          tone="ghost"
          icon={PanelLeft}
          onClick={() => (narrow ? setSheetOpen(true) : setCollapsedRemembered(!collapsed))}
        >
          {narrow || collapsed ? 'Show folders' : 'Hide folders'}
        </Button>
        <h1 className="documents-layout__title">
          Documents{chosenFolder && <span className="documents-layout__folder"> / {chosenFolder.name}</span>}
        </h1>
        {!activeDocumentId && (
          <Button tone="primary" icon={Plus} loading={creating} onClick={() => void newDocument()}>
            New Document
          </Button>
        )}
      </header>
      <div className="documents-layout__body">
        {!narrow && !collapsed && <aside className="documents-layout__explorer">{explorer}</aside>}
        <div className="documents-layout__content">
          <Outlet context={{ folders, explorerDocuments, selectedFolderId, refresh } satisfies DocumentsSection} />
        </div>
      </div>
      {narrow && (
        <Sheet open={sheetOpen} onOpenChange={setSheetOpen} title="Folders" side="left">
          {explorer}
        </Sheet>
      )}
    </div>
  );
}
