import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ImageRow {
  image_id: string;
  content_type: string;
  bytes: Buffer;
}

/** Avatars and workspace logos; the id is random, so an address is only known to those shown it. */
export class ImagesRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare('INSERT INTO images (image_id, content_type, bytes, created_at) VALUES (?, ?, ?, ?)'),
      find: db.prepare('SELECT image_id, content_type, bytes FROM images WHERE image_id = ?'),
      remove: db.prepare('DELETE FROM images WHERE image_id = ?'),
    };
  }

  save(contentType: string, bytes: Buffer, now: string): string {
    const imageId = newId('img');
    this.stmt.insert.run(imageId, contentType, bytes, now);
    return imageId;
  }

  find(imageId: string): ImageRow | null {
    return (this.stmt.find.get(imageId) as ImageRow | undefined) ?? null;
  }

  remove(imageId: string): void {
    this.stmt.remove.run(imageId);
  }
}
