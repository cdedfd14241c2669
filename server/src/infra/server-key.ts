import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const KEY_BYTES = 32;

/** Reads a configured server key: 64 hexadecimal digits or the base64 of 32 bytes; null when it is neither. */
export function parseServerKey(text: string): Buffer | null {
  if (/^[0-9a-f]{64}$/i.test(text)) return Buffer.from(text, 'hex');
  if (!/^[A-Za-z0-9+/_-]{43}=?$/.test(text)) return null;
  const key = Buffer.from(text, /[_-]/.test(text) ? 'base64url' : 'base64');
  return key.length === KEY_BYTES ? key : null;
}

/**
 * The server's own secret key: the configured one, else a random key in the data directory created on first
 * use (owner-only file). Purpose keys are derived from it, so one key serves note encryption, download tokens
 * and two-factor secrets without reusing a key.
 */
export class DataKey {
  private master: Buffer | null;

  constructor(private readonly file: string, configured: Buffer | null = null) {
    this.master = configured;
  }

  private load(): Buffer {
    if (this.master) return this.master;
    fs.mkdirSync(path.dirname(this.file), { recursive: true, mode: 0o700 });
    try {
      fs.writeFileSync(this.file, crypto.randomBytes(KEY_BYTES), { flag: 'wx', mode: 0o600 });
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== 'EEXIST') throw error;
    }
    const key = fs.readFileSync(this.file);
    if (key.length !== KEY_BYTES) throw new Error(`The key file ${this.file} is damaged`);
    this.master = key;
    return key;
  }

  derive(purpose: string): Buffer {
    return Buffer.from(crypto.hkdfSync('sha256', this.load(), Buffer.alloc(0), purpose, KEY_BYTES));
  }
}

/** AES-256-GCM sealing of short texts: base64 of IV (12) | tag (16) | ciphertext. */
export class Sealer {
  private key: Buffer | null = null;

  constructor(private readonly dataKey: DataKey, private readonly purpose: string) {}

  private keyNow(): Buffer {
    this.key ??= this.dataKey.derive(this.purpose);
    return this.key;
  }

  seal(text: string): string {
    const iv = crypto.randomBytes(12);
    const cipher = crypto.createCipheriv('aes-256-gcm', this.keyNow(), iv);
    const sealed = Buffer.concat([cipher.update(text, 'utf8'), cipher.final()]);
    return Buffer.concat([iv, cipher.getAuthTag(), sealed]).toString('base64');
  }

  open(value: string): string {
    const raw = Buffer.from(value, 'base64');
    const decipher = crypto.createDecipheriv('aes-256-gcm', this.keyNow(), raw.subarray(0, 12));
    decipher.setAuthTag(raw.subarray(12, 28));
    return Buffer.concat([decipher.update(raw.subarray(28)), decipher.final()]).toString('utf8');
  }
}
