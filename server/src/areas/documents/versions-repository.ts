import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type VersionTrigger = 'named' | 'timed' | 'edit_count' | 'pre_restore';

export interface VersionRow {
  version_id: string;
  document_id: string;
  version_number: number;
  trigger: VersionTrigger;
  label: string | null;
  title: string;
  content: string;
  text_preview: string;
  word_count: number;
  created_by_actor_id: string | null;
  created_at: string;
}

/** Saved versions of documents, numbered from 1 per document. */
export class VersionsRepository {
  private readonly stmt;
  readonly insert: (row: Omit<VersionRow, 'version_id' | 'version_number'>) => VersionRow;

  constructor(db: Db) {
    this.stmt = {
      list: db.prepare('SELECT * FROM document_versions WHERE document_id = ? ORDER BY version_number DESC LIMIT 500'),
      find: db.prepare('SELECT * FROM document_versions WHERE document_id = ? AND version_number = ?'),
      nextNumber: db.prepare('SELECT COALESCE(MAX(version_number), 0) + 1 FROM document_versions WHERE document_id = ?').pluck(),
      insert: db.prepare(
        `INSERT INTO document_versions (version_id, document_id, version_number, trigger, label, title, content, text_preview, word_count, created_by_actor_id, created_at)
         VALUES (@version_id, @document_id, @version_number, @trigger, @label, @title, @content, @text_preview, @word_count, @created_by_actor_id, @created_at)`,
      ),
      markSnapshot: db.prepare('UPDATE documents SET edits_since_snapshot = 0, last_snapshot_at = ? WHERE document_id = ?'),
      due: db
        .prepare(
          `SELECT document_id, edits_since_snapshot FROM documents
           WHERE edits_since_snapshot > 0 AND COALESCE(last_snapshot_at, created_at) <= ? LIMIT 200`,
        ),
    };
    this.insert = db.transaction((row: Omit<VersionRow, 'version_id' | 'version_number'>) => {
      const version: VersionRow = { ...row, version_id: newId('ver'), version_number: this.stmt.nextNumber.get(row.document_id) as number };
      this.stmt.insert.run(version);
      this.stmt.markSnapshot.run(row.created_at, row.document_id);
      return version;
    });
  }

  list(documentId: string): VersionRow[] {
    return this.stmt.list.all(documentId) as VersionRow[];
  }

  find(documentId: string, versionNumber: number): VersionRow | null {
    return (this.stmt.find.get(documentId, versionNumber) as VersionRow | undefined) ?? null;
  }

  /** Documents edited since their last version, whose last version is at least as old as `before`. */
  editedSince(before: string): string[] {
    return (this.stmt.due.all(before) as { document_id: string }[]).map((row) => row.document_id);
  }
}
