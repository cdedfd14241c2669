import { useCallback, useEffect, useMemo, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Chip } from '../../core/ui/badge';
import { Button, IconButton } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { ArrowDown, ArrowUp, Download, Trash2 } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { fileAddress, formatSize, isPreviewableImage, opensInTab } from '../entity-blocks/attachment-files';
import {
  barColour,
  barWidth,
  fileCount,
  INITIAL_SORT,
  nextSort,
  type SortColumn,
  type SortOrder,
  sortFiles,
  type StorageUsage,
  whereAttached,
  type WorkspaceFile,
} from './storage-view';
import './files-storage.css';

const COLUMNS: { column: SortColumn; label: string }[] = [
  { column: 'name', label: 'Name' },
  { column: 'where', label: 'Where' },
  { column: 'type', label: 'Type' },
  { column: 'size', label: 'Size' },
  { column: 'added', label: 'Added' },
];
const ALL = '__all__';

const previewable = (type: string) => isPreviewableImage(type) || opensInTab(type);

function open(file: WorkspaceFile, forceDownload: boolean) {
  if (!file.download_url) return;
  window.open(fileAddress(file.download_url, forceDownload), '_blank', 'noopener');
}

/** Files & storage: how much of the allowance is used, and every file of the workspace the member may see. */
export function FilesStoragePage() {
  const [usage, setUsage] = useState<StorageUsage | null | 'failed'>(null);
  const [files, setFiles] = useState<WorkspaceFile[] | null>(null);
  const [filter, setFilter] = useState(ALL);
  const [order, setOrder] = useState<SortOrder>(INITIAL_SORT);
  const [deleting, setDeleting] = useState<WorkspaceFile | null>(null);
  const [busy, setBusy] = useState(false);

  const loadUsage = useCallback(() => {
    apiClient.get<{ data: StorageUsage }>('/storage/usage').then(
      (reply) => setUsage(reply.data),
      () => setUsage('failed'),
    );
  }, []);
  useEffect(() => {
    loadUsage();
    apiClient.get<{ data: WorkspaceFile[] }>('/attachments').then(
      (reply) => setFiles(reply.data),
      () => setFiles([]),
    );
  }, [loadUsage]);

  const types = useMemo(() => [...new Set((files ?? []).map((file) => file.entity_type))], [files]);
  const shown = useMemo(() => sortFiles((files ?? []).filter((file) => filter === ALL || file.entity_type === filter), order), [files, filter, order]);

  const remove = async (file: WorkspaceFile) => {
    setBusy(true);
    try {
      await apiClient.delete(`/attachments/${file.attachment_id}`);
      setFiles((current) => (current ?? []).filter((row) => row.attachment_id !== file.attachment_id));
      setDeleting(null);
      loadUsage();
    } catch {
      // The server client showed the failure; the row stays.
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="files-storage">
      <header>
        <h1 className="files-storage__title">Files &amp; storage</h1>
        <p className="files-storage__subtitle">Uploads and the space they use.</p>
      </header>

      <Card as="section" title="Storage used" labelledBy="storage-used">
        {usage === null ? (
          <p>Loading…</p>
        ) : usage === 'failed' ? (
          <p>Unavailable</p>
        ) : (
          <div className="files-storage__usage">
            <p>
              <strong>{formatSize(usage.used_bytes)}</strong> of {formatSize(usage.limit_bytes)}
            </p>
            <p className="files-storage__muted">
              {fileCount(usage.file_count)} · {usage.used_pct}%
            </p>
            <div
              className="files-storage__bar"
              role="progressbar"
              aria-label="Storage used"
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={usage.used_pct}
            >
              <div className="files-storage__fill" style={{ width: `${barWidth(usage)}%`, background: barColour(usage.used_pct) }} />
            </div>
            <p className="files-storage__muted">
              Need more space? Higher plans include more storage — see <WorkspaceLink to="/settings/plan">Plan</WorkspaceLink>
            </p>
          </div>
        )}
      </Card>

      <Card as="section" title="All files" labelledBy="all-files">
        {files === null ? (
          <LoadingRegion label="Loading files">
            <p>Loading…</p>
            <Skeleton lines={4} />
          </LoadingRegion>
        ) : files.length === 0 ? (
          <p className="files-storage__muted">No files yet. Paste an image on a task, project, plate item or document to attach it.</p>
        ) : (
          <>
            <div className="files-storage__chips" role="group" aria-label="Filter by where files are attached">
              <Chip tone={filter === ALL ? 'accent' : 'neutral'} onClick={() => setFilter(ALL)}>
                All
              </Chip>
              {types.map((type) => (
                <Chip key={type} tone={filter === type ? 'accent' : 'neutral'} onClick={() => setFilter(type)}>
                  {whereAttached({ entity_type: type, entity_id: '' }).label}
                </Chip>
              ))}
            </div>
            <table className="files-storage__table">
              <thead>
                <tr>
                  {COLUMNS.map(({ column, label }) => (
                    <th key={column} scope="col" aria-sort={order.column === column ? (order.direction === 'asc' ? 'ascending' : 'descending') : 'none'}>
                      <button type="button" className="files-storage__sort" title={`Sort by ${label.toLowerCase()}`} onClick={() => setOrder(nextSort(order, column))}>
                        {label}
                        {order.column === column && (order.direction === 'asc' ? <ArrowUp size={12} aria-hidden /> : <ArrowDown size={12} aria-hidden />)}
                      </button>
                    </th>
                  ))}
                  <th scope="col">
                    <span className="files-storage__hidden">Actions</span>
                  </th>
                </tr>
              </thead>
              <tbody>
                {shown.map((file) => {
                  const where = whereAttached(file);
                  return (
                    <tr key={file.attachment_id}>
                      <td>
                        <button
                          type="button"
                          className="files-storage__name"
                          title={previewable(file.content_type) ? 'Open preview' : 'Download'}
                          onClick={() => open(file, !previewable(file.content_type))}
                        >
                          {file.file_name}
                        </button>
                      </td>
                      <td>
                        {where.path ? (
                          <WorkspaceLink to={where.path} title="Open where this file is attached">
                            {where.label}
                          </WorkspaceLink>
                        ) : (
                          where.label
                        )}
                      </td>
                      <td className="files-storage__muted">{file.content_type}</td>
                      <td>{formatSize(file.file_size_bytes)}</td>
                      <td>{new Date(file.created_at).toLocaleDateString()}</td>
                      <td className="files-storage__actions">
                        <IconButton label={`Download ${file.file_name}`} icon={Download} size="sm" tone="ghost" onClick={() => open(file, true)} />
                        {file.can_delete !== false && (
                          <IconButton label={`Delete ${file.file_name}`} icon={Trash2} size="sm" tone="ghost" onClick={() => setDeleting(file)} />
                        )}
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </>
        )}
      </Card>

      <Dialog
        open={deleting !== null}
        onOpenChange={(isOpen) => !isOpen && setDeleting(null)}
        title="Delete file?"
        description="The file is removed from its entity and storage. This cannot be undone."
        size="sm"
        footer={
          <>
            <Button onClick={() => setDeleting(null)}>Cancel</Button>
            <Button tone="danger" loading={busy} onClick={() => deleting && void remove(deleting)}>
              Delete
            </Button>
          </>
        }
      />
    </div>
  );
}
