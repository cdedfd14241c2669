import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const KEY_BYTES = 32;

/**
 * The server's own secret key in the data directory, created on first use (owner-only file). Purpose keys are
 * derived from it, so one file serves note encryption and download tokens without reusing a key.
 */
export class DataKey {
  private master: Buffer | null = null;

  constructor(private readonly file: string) {}

  private load(): Buffer {
    if (this.master) return this.master;
    fs.mkdirSync(path.dirname(this.file), { recursive: true });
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
