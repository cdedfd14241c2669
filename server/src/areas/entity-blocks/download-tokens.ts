import crypto from 'node:crypto';
import type { DataKey } from '../../infra/server-key.js';

/** How long a download address works. */
export const DOWNLOAD_TOKEN_TTL_MS = 5 * 60 * 1000;

/**
 * Short-lived tokens that open exactly one attachment, so download addresses never carry the caller's access
 * token into browser history or logs: "{expiry seconds}.{HMAC of attachment id and expiry}".
 */
export class DownloadTokens {
  private key: Buffer | null = null;

  constructor(private readonly dataKey: DataKey) {}

  private mac(attachmentId: string, expires: number): string {
    this.key ??= this.dataKey.derive('attachment-download');
    return crypto.createHmac('sha256', this.key).update(`${attachmentId}.${expires}`).digest('base64url');
  }

  issue(attachmentId: string, nowMs: number): string {
    const expires = Math.floor((nowMs + DOWNLOAD_TOKEN_TTL_MS) / 1000);
    return `${expires}.${this.mac(attachmentId, expires)}`;
  }

  valid(attachmentId: string, token: string, nowMs: number): boolean {
    const [expiresText, mac] = token.split('.');
    const expires = Number(expiresText);
    if (!mac || !Number.isInteger(expires) || expires * 1000 < nowMs) return false;
    const expected = Buffer.from(this.mac(attachmentId, expires));
    const given = Buffer.from(mac);
    return given.length === expected.length && crypto.timingSafeEqual(given, expected);
  }
}
