import type { Db } from '../../infra/database.js';

export interface StoredEditState {
  snapshot: Buffer | null;
  updates: Buffer[];
  lastSeq: number;
}

/**
 * The shared editing state of each document: a compacted snapshot plus the updates appended since. Every
 * update is written, with the document's version bump, in one transaction before it is passed on to anyone.
 */
export class EditLogRepository {
  private readonly stmt;
  /** Appends one update; answers its sequence number and the edits made since the document's last version. */
  readonly append: (documentId: string, update: Uint8Array, actorId: string | null, now: string) => { seq: number; edits: number };
  readonly compact: (documentId: string, snapshot: Uint8Array, upToSeq: number) => void;

  constructor(db: Db) {
    this.stmt = {
      snapshot: db.prepare('SELECT yjs_state FROM documents WHERE document_id = ?').pluck(),
      updates: db.prepare('SELECT seq, update_blob FROM document_updates WHERE document_id = ? ORDER BY seq'),
      insertUpdate: db.prepare('INSERT INTO document_updates (document_id, update_blob) VALUES (?, ?)'),
      bump: db.prepare('UPDATE documents SET version = version + 1, edits_since_snapshot = edits_since_snapshot + 1, updated_at = ? WHERE document_id = ? RETURNING edits_since_snapshot').pluck(),
      addCollaborator: db.prepare('INSERT OR IGNORE INTO document_collaborators (document_id, actor_id, first_edited_at) VALUES (?, ?, ?)'),
      saveSnapshot: db.prepare('UPDATE documents SET yjs_state = ? WHERE document_id = ?'),
      dropUpdates: db.prepare('DELETE FROM document_updates WHERE document_id = ? AND seq <= ?'),
    };
    this.append = db.transaction((documentId: string, update: Uint8Array, actorId: string | null, now: string) => {
      const seq = Number(this.stmt.insertUpdate.run(documentId, Buffer.from(update)).lastInsertRowid);
      const edits = this.stmt.bump.get(now, documentId) as number;
      if (actorId) this.stmt.addCollaborator.run(documentId, actorId, now);
      return { seq, edits };
    });
    this.compact = db.transaction((documentId: string, snapshot: Uint8Array, upToSeq: number) => {
      this.stmt.saveSnapshot.run(Buffer.from(snapshot), documentId);
      this.stmt.dropUpdates.run(documentId, upToSeq);
    });
  }

  load(documentId: string): StoredEditState {
    const snapshot = (this.stmt.snapshot.get(documentId) as Buffer | null | undefined) ?? null;
    const rows = this.stmt.updates.all(documentId) as { seq: number; update_blob: Buffer }[];
    return { snapshot, updates: rows.map((row) => row.update_blob), lastSeq: rows.at(-1)?.seq ?? 0 };
  }
}
