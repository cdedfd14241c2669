import { SERVER_ORIGIN } from '../../core/config';

export interface AttachmentRecord {
  attachment_id: string;
  file_name: string;
  content_type: string;
  file_size_bytes: number;
  created_at: string;
  description?: string | null;
  download_url?: string | null;
}

/** "{n} B", "{x.x} KB", "{x.x} MB", else "{x.xx} GB". */
export function formatSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 ** 2) return `${(bytes / 1024).toFixed(1)} KB`;
  if (bytes < 1024 ** 3) return `${(bytes / 1024 ** 2).toFixed(1)} MB`;
  return `${(bytes / 1024 ** 3).toFixed(2)} GB`;
}

export const isPreviewableImage = (type: string) => type.startsWith('image/') && type !== 'image/svg+xml';
/** Opened in a new browsing context rather than downloaded. */
export const opensInTab = (type: string) => type === 'application/pdf' || type === 'text/plain' || type.startsWith('video/') || type.startsWith('audio/');

/**
 * The absolute address of an attachment. The server's `download_url` already carries a short-lived token for
 * this one file, so no access token is ever added to it.
 */
export function fileAddress(downloadUrl: string, forceDownload = false): string {
  const absolute = downloadUrl.startsWith('/') ? SERVER_ORIGIN + downloadUrl : downloadUrl;
  return forceDownload ? `${absolute}${absolute.includes('?') ? '&' : '?'}dl=1` : absolute;
}
