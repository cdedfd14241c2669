import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

/** Attachment contents on disk under the data directory, named by their SHA-256 (identical files stored once). */
export class FileStore {
  constructor(private readonly root: string) {}

  private pathOf(sha256: string): string {
    if (!/^[0-9a-f]{64}$/.test(sha256)) throw new Error('Not a content hash');
    return path.join(this.root, sha256.slice(0, 2), sha256);
  }

  put(content: Buffer): string {
    const sha256 = crypto.createHash('sha256').update(content).digest('hex');
    const target = this.pathOf(sha256);
    if (!fs.existsSync(target)) {
      fs.mkdirSync(path.dirname(target), { recursive: true });
      const temporary = `${target}.${process.pid}.${crypto.randomBytes(4).toString('hex')}.tmp`;
      fs.writeFileSync(temporary, content, { mode: 0o600 });
      fs.renameSync(temporary, target);
    }
    return sha256;
  }

  read(sha256: string): fs.ReadStream {
    return fs.createReadStream(this.pathOf(sha256));
  }

  remove(sha256: string): void {
    fs.rmSync(this.pathOf(sha256), { force: true });
  }
}
