/** The content type of a file from its first bytes; what the uploader claims is never trusted. */

const startsWith = (bytes: Buffer, signature: number[], offset = 0) => signature.every((value, index) => bytes[offset + index] === value);

export function sniffContentType(head: Buffer): string {
  if (startsWith(head, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
  if (startsWith(head, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (head.subarray(0, 6).toString('latin1') === 'GIF87a' || head.subarray(0, 6).toString('latin1') === 'GIF89a') return 'image/gif';
  if (head.subarray(0, 4).toString('latin1') === 'RIFF' && head.subarray(8, 12).toString('latin1') === 'WEBP') return 'image/webp';
  if (head.subarray(0, 5).toString('latin1') === '%PDF-') return 'application/pdf';
  if (startsWith(head, [0x50, 0x4b, 0x03, 0x04])) return 'application/zip';
  if (head.subarray(4, 8).toString('latin1') === 'ftyp') return 'video/mp4';
  if (head.subarray(0, 3).toString('latin1') === 'ID3' || startsWith(head, [0xff, 0xfb])) return 'audio/mpeg';
  if (head.subarray(0, 4).toString('latin1') === 'OggS') return 'audio/ogg';
  if (head.includes(0)) return 'application/octet-stream';
  const text = head.toString('utf8').trimStart().slice(0, 512).toLowerCase();
  if (text.startsWith('<svg') || (text.startsWith('<?xml') && text.includes('<svg'))) return 'image/svg+xml';
  if (text.startsWith('<!doctype html') || text.startsWith('<html') || /<(script|body|head|iframe)\b/.test(text)) return 'text/html';
  return 'text/plain';
}

/** Types a browser may show in place; everything else, HTML and SVG above all, is only downloaded. */
const INLINE_TYPES = new Set(['image/png', 'image/jpeg', 'image/gif', 'image/webp', 'application/pdf', 'text/plain', 'video/mp4', 'audio/mpeg', 'audio/ogg']);

export const mayShowInline = (contentType: string) => INLINE_TYPES.has(contentType);

/** A file name fit for metadata and headers: no folders, control characters or quotes; 1–255 characters. */
export function safeFileName(name: string | undefined): string {
  const base = (name ?? '').split(/[\\/]/).pop() ?? '';
  const cleaned = base.replace(/[\u0000-\u001f\u007f"]/g, '').replace(/^\.+/, '').trim().slice(0, 255);
  return cleaned || 'file';
}
