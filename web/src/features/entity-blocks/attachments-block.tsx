import { type ChangeEvent, useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Download, FileText, Paperclip, Trash2 } from '../../core/ui/icons';
import { pastedFileName } from './pasted-file-name';
import { type AttachmentRecord, fileAddress, formatSize, isPreviewableImage, opensInTab } from './attachment-files';
import { claimPastes } from './paste-capture';
import './entity-blocks.css';

type AttachmentsBlockProps = { entityType: string; entityId: string; capturePaste?: boolean };

/** Files attached to one entity: click or paste to upload, preview images (never SVG), download, delete. */
export function AttachmentsBlock({ entityType, entityId, capturePaste = true }: AttachmentsBlockProps) {
  const [items, setItems] = useState<AttachmentRecord[] | null>(null);
  const [uploading, setUploading] = useState(false);
  const [preview, setPreview] = useState<AttachmentRecord | null>(null);
  const [expanded, setExpanded] = useState(false);
  const [deleting, setDeleting] = useState<AttachmentRecord | null>(null);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    apiClient
      .get<{ data: AttachmentRecord[] }>(`/attachments?entity_type=${encodeURIComponent(entityType)}&entity_id=${encodeURIComponent(entityId)}`)
      .then((reply) => setItems(reply.data), () => setItems((current) => current ?? []));
  }, [entityType, entityId]);

  const upload = useCallback(
    async (files: File[]) => {
      setUploading(true);
      for (const file of files) {
        const form = new FormData();
        form.append('entity_type', entityType);
        form.append('entity_id', entityId);
        form.append('file', file, file.name);
        try {
          const reply = await apiClient.postForm<{ data: AttachmentRecord }>('/attachments', form);
          setItems((current) => [reply.data, ...(current ?? [])]);
          toast.success(`Attached ${reply.data.file_name}`);
        } catch {
          // The server client showed the failure; the next file still goes.
        }
      }
      setUploading(false);
    },
    [entityType, entityId],
  );

  useEffect(() => {
    if (!capturePaste) return;
    return claimPastes((files) => {
      const now = new Date();
      void upload(files.map((file) => new File([file], pastedFileName(file, now), { type: file.type })));
    });
  }, [capturePaste, upload]);

  async function addressOf(item: AttachmentRecord): Promise<string | null> {
    if (item.download_url) return item.download_url;
    try {
      const reply = await apiClient.get<{ data: AttachmentRecord }>(`/attachments/${item.attachment_id}`);
      return reply.data.download_url ?? null;
    } catch {
      return null;
    }
  }

  async function open(item: AttachmentRecord) {
    if (isPreviewableImage(item.content_type) && item.download_url) return setPreview(item);
    const address = await addressOf(item);
    if (!address) return;
    window.open(fileAddress(address, !opensInTab(item.content_type)), '_blank', 'noopener,noreferrer');
  }

  async function download(item: AttachmentRecord) {
    const address = await addressOf(item);
    if (address) window.open(fileAddress(address, true), '_blank', 'noopener,noreferrer');
  }

  async function remove(item: AttachmentRecord) {
    try {
      await apiClient.delete(`/attachments/${item.attachment_id}`);
      setItems((current) => (current ?? []).filter((entry) => entry.attachment_id !== item.attachment_id));
    } catch {
      // The row stays.
    }
    setDeleting(null);
  }

  return (
    <section className="entity-block" aria-labelledby={`attachments-${entityId}`}>
      <h3 id={`attachments-${entityId}`} className="entity-block__title">
        Attachments
      </h3>
      <button type="button" className="attachments__drop" onClick={() => input.current?.click()} disabled={uploading}>
        <Paperclip size={14} aria-hidden="true" /> {uploading ? 'Uploading...' : 'Click to upload — or paste an image / file (⌘V)'}
      </button>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        aria-label="Upload files"
        onChange={(event: ChangeEvent<HTMLInputElement>) => {
          const files = [...(event.target.files ?? [])];
          event.target.value = '';
          if (files.length > 0) void upload(files);
        }}
      />
      {items === null ? (
        <p className="entity-block__muted">Loading...</p>
      ) : items.length === 0 ? (
        <p className="entity-block__muted">No attachments yet</p>
      ) : (
        <ul className="attachments__list">
          {items.map((item) => (
            <li key={item.attachment_id} className="attachments__row">
              {isPreviewableImage(item.content_type) && item.download_url ? (
                <button type="button" className="attachments__thumb" aria-label="Preview" onClick={() => setPreview(item)}>
                  <img src={fileAddress(item.download_url)} alt="" />
                </button>
              ) : (
                <FileText size={20} aria-hidden="true" />
              )}
              <div className="attachments__body">
                <button
                  type="button"
                  className="attachments__name"
                  title={isPreviewableImage(item.content_type) || opensInTab(item.content_type) ? 'Open preview' : 'Download'}
                  onClick={() => void open(item)}
                >
                  {item.file_name}
                </button>
                {item.description && <span className="entity-block__muted">{item.description}</span>}
                <span className="entity-block__muted">
                  {formatSize(item.file_size_bytes)} · {new Date(item.created_at).toLocaleDateString()}
                </span>
              </div>
              <IconButton size="sm" icon={Download} label={`Download ${item.file_name}`} onClick={() => void download(item)} />
              <IconButton size="sm" icon={Trash2} label={`Delete ${item.file_name}`} onClick={() => setDeleting(item)} />
            </li>
          ))}
        </ul>
      )}
      <Dialog
        open={preview !== null}
        onOpenChange={(next) => !next && (setPreview(null), setExpanded(false))}
        size="lg"
        title={preview?.file_name ?? ''}
        description={preview ? formatSize(preview.file_size_bytes) : undefined}
        footer={
          preview && (
            <>
              <Button tone="ghost" onClick={() => setExpanded((value) => !value)}>
                {expanded ? 'Shrink' : 'Expand'}
              </Button>
              <Button tone="ghost" onClick={() => window.open(fileAddress(preview.download_url!), '_blank', 'noopener,noreferrer')}>
                Open in a new browser tab
              </Button>
              <Button icon={Download} onClick={() => void download(preview)}>
                Download
              </Button>
            </>
          )
        }
      >
        {preview?.download_url && (
          <button type="button" className={expanded ? 'attachments__preview attachments__preview--expanded' : 'attachments__preview'} onClick={() => setExpanded((value) => !value)} aria-label={expanded ? 'Shrink' : 'Expand'}>
            <img src={fileAddress(preview.download_url)} alt={preview.file_name} />
          </button>
        )}
      </Dialog>
      <Dialog
        open={deleting !== null}
        onOpenChange={(next) => !next && setDeleting(null)}
        size="sm"
        title="Delete attachment?"
        description={deleting ? `${deleting.file_name} (${formatSize(deleting.file_size_bytes)}) This action cannot be undone.` : undefined}
        footer={
          <Button tone="danger" onClick={() => deleting && void remove(deleting)}>
            Delete
          </Button>
        }
      />
    </section>
  );
}
