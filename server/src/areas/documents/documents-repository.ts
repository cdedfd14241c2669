import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface DocumentRow {
  document_id: string;
  workspace_id: string;
  title: string;
  content: string;
  text_content: string;
  word_count: number;
  version: number;
  folder_id: string | null;
  project_id: string | null;
  created_by_actor_id: string;
  pinned: number;
  archived: number;
  is_template: number;
  created_at: string;
  updated_at: string;
}

/** A listed document: everything but the text, which a list never shows. */
export type DocumentSummaryRow = Omit<DocumentRow, 'content' | 'text_content'>;

export interface DocumentFilter {
  project_id?: string;
  archived?: boolean;
  folder_id?: string;
}

export interface PlacementChanges {
  title?: string;
  pinned?: boolean;
  archived?: boolean;
  folder_id?: string | null;
}

const SUMMARY_COLUMNS =
  'document_id, workspace_id, title, word_count, version, folder_id, project_id, created_by_actor_id, pinned, archived, is_template, created_at, updated_at';
const ROW_COLUMNS = `${SUMMARY_COLUMNS}, content, text_content`;

/** Documents and who has edited them. The shared editing state lives in EditLogRepository. */
export class DocumentsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      find: db.prepare(`SELECT ${ROW_COLUMNS} FROM documents WHERE workspace_id = ? AND document_id = ?`),
      findAnywhere: db.prepare(`SELECT ${ROW_COLUMNS} FROM documents WHERE document_id = ?`),
      insert: db.prepare(
        `INSERT INTO documents (document_id, workspace_id, title, content, text_content, word_count, version, folder_id, project_id, created_by_actor_id, pinned, archived, is_template, yjs_state, created_at, updated_at)
         VALUES (@document_id, @workspace_id, @title, @content, @text_content, @word_count, 1, @folder_id, @project_id, @created_by_actor_id, 0, 0, 0, @yjs_state, @created_at, @updated_at)`,
      ),
      collaborators: db.prepare('SELECT actor_id FROM document_collaborators WHERE document_id = ? ORDER BY first_edited_at, actor_id LIMIT 200').pluck(),
      addCollaborator: db.prepare('INSERT OR IGNORE INTO document_collaborators (document_id, actor_id, first_edited_at) VALUES (?, ?, ?)'),
      remove: db.prepare('DELETE FROM documents WHERE document_id = ?'),
      saveDerived: db.prepare('UPDATE documents SET content = ?, text_content = ?, word_count = ? WHERE document_id = ?'),
      bumpTitle: db.prepare('UPDATE documents SET title = ?, version = version + 1, updated_at = ? WHERE document_id = ?'),
    };
  }

  find(workspaceId: string, documentId: string): DocumentRow | null {
    return (this.stmt.find.get(workspaceId, documentId) as DocumentRow | undefined) ?? null;
  }

  findAnywhere(documentId: string): DocumentRow | null {
    return (this.stmt.findAnywhere.get(documentId) as DocumentRow | undefined) ?? null;
  }

  list(workspaceId: string, filter: DocumentFilter): DocumentSummaryRow[] {
    const where = ['workspace_id = ?'];
    const values: unknown[] = [workspaceId];
    if (filter.project_id !== undefined) {
      where.push('project_id = ?');
      values.push(filter.project_id);
    }
    if (filter.archived !== undefined) {
      where.push('archived = ?');
      values.push(filter.archived ? 1 : 0);
    }
    if (filter.folder_id !== undefined) {
      where.push('folder_id = ?');
      values.push(filter.folder_id);
    }
    // Only fixed column names are joined; every value is a parameter.
    return this.db
      .prepare(`SELECT ${SUMMARY_COLUMNS} FROM documents WHERE ${where.join(' AND ')} ORDER BY pinned DESC, updated_at DESC LIMIT 2000`)
      .all(...values) as DocumentSummaryRow[];
  }

  insert(input: {
    workspace_id: string;
    title: string;
    content: string;
    text_content: string;
    word_count: number;
    folder_id: string | null;
    project_id: string | null;
    created_by_actor_id: string;
    yjs_state: Buffer | null;
    now: string;
  }): string {
    const documentId = newId('doc');
    const { now, ...fields } = input;
    this.stmt.insert.run({ ...fields, document_id: documentId, created_at: now, updated_at: now });
    return documentId;
  }

  collaborators(documentId: string): string[] {
    return this.stmt.collaborators.all(documentId) as string[];
  }

  addCollaborator(documentId: string, actorId: string, now: string): void {
    this.stmt.addCollaborator.run(documentId, actorId, now);
  }

  /** Pins, archive and folder change where the document sits, not what it says: the version stays. */
  place(documentId: string, changes: Omit<PlacementChanges, 'title'>, now: string): void {
    const sets: string[] = [];
    const values: unknown[] = [];
    if (changes.pinned !== undefined) {
      sets.push('pinned = ?');
      values.push(changes.pinned ? 1 : 0);
    }
    if (changes.archived !== undefined) {
      sets.push('archived = ?');
      values.push(changes.archived ? 1 : 0);
    }
    if (changes.folder_id !== undefined) {
      sets.push('folder_id = ?');
      values.push(changes.folder_id);
    }
    if (sets.length === 0) return;
    this.db.prepare(`UPDATE documents SET ${sets.join(', ')}, updated_at = ? WHERE document_id = ?`).run(...values, now, documentId);
  }

  /** A new title is a saved change: the version goes up. */
  retitle(documentId: string, title: string, now: string): void {
    this.stmt.bumpTitle.run(title, now, documentId);
  }

  saveDerived(documentId: string, content: string, text: string, words: number): void {
    this.stmt.saveDerived.run(content, text, words, documentId);
  }

  remove(documentId: string): void {
    this.stmt.remove.run(documentId);
  }
}
