import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface FolderRow {
  folder_id: string;
  workspace_id: string;
  name: string;
  parent_folder_id: string | null;
  position: number;
  created_by_actor_id: string;
  created_at: string;
  updated_at: string;
}

export class FoldersRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      list: db.prepare('SELECT * FROM document_folders WHERE workspace_id = ? ORDER BY position, name LIMIT 5000'),
      find: db.prepare('SELECT * FROM document_folders WHERE workspace_id = ? AND folder_id = ?'),
      nextPosition: db.prepare('SELECT COALESCE(MAX(position), -1) + 1 FROM document_folders WHERE workspace_id = ?').pluck(),
      insert: db.prepare(
        `INSERT INTO document_folders (folder_id, workspace_id, name, parent_folder_id, position, created_by_actor_id, created_at, updated_at)
         VALUES (@folder_id, @workspace_id, @name, @parent_folder_id, @position, @created_by_actor_id, @created_at, @updated_at)`,
      ),
      rename: db.prepare('UPDATE document_folders SET name = ?, updated_at = ? WHERE folder_id = ?'),
      reparent: db.prepare('UPDATE document_folders SET parent_folder_id = ?, updated_at = ? WHERE folder_id = ?'),
      // The folder itself and every folder above it, walked up through the parents.
      selfAndAncestors: db
        .prepare(
          `WITH RECURSIVE up(folder_id, parent_folder_id, depth) AS (
             SELECT folder_id, parent_folder_id, 0 FROM document_folders WHERE workspace_id = ? AND folder_id = ?
             UNION ALL
             SELECT f.folder_id, f.parent_folder_id, up.depth + 1 FROM document_folders f JOIN up ON f.folder_id = up.parent_folder_id
             WHERE up.depth < 1000
           ) SELECT folder_id FROM up`,
        )
        .pluck(),
      releaseDocuments: db.prepare('UPDATE documents SET folder_id = NULL WHERE folder_id = ?'),
      liftChildren: db.prepare('UPDATE document_folders SET parent_folder_id = ?, updated_at = ? WHERE parent_folder_id = ?'),
      remove: db.prepare('DELETE FROM document_folders WHERE folder_id = ?'),
    };
  }

  list(workspaceId: string): FolderRow[] {
    return this.stmt.list.all(workspaceId) as FolderRow[];
  }

  find(workspaceId: string, folderId: string): FolderRow | null {
    return (this.stmt.find.get(workspaceId, folderId) as FolderRow | undefined) ?? null;
  }

  create(input: { workspace_id: string; name: string; parent_folder_id: string | null; created_by_actor_id: string; now: string }): FolderRow {
    const row: FolderRow = {
      folder_id: newId('fld'),
      workspace_id: input.workspace_id,
      name: input.name,
      parent_folder_id: input.parent_folder_id,
      position: this.stmt.nextPosition.get(input.workspace_id) as number,
      created_by_actor_id: input.created_by_actor_id,
      created_at: input.now,
      updated_at: input.now,
    };
    this.stmt.insert.run(row);
    return row;
  }

  rename(folderId: string, name: string, now: string): void {
    this.stmt.rename.run(name, now, folderId);
  }

  reparent(folderId: string, parentFolderId: string | null, now: string): void {
    this.stmt.reparent.run(parentFolderId, now, folderId);
  }

  /** True when `folderId` is `candidateParentId` or one of its ancestors: moving it there would close a loop. */
  wouldCycle(workspaceId: string, folderId: string, candidateParentId: string): boolean {
    return (this.stmt.selfAndAncestors.all(workspaceId, candidateParentId) as string[]).includes(folderId);
  }

  /** Deletes the folder: its documents move to the root, its sub-folders to its own parent. */
  remove(folder: FolderRow, now: string): void {
    this.db.transaction(() => {
      this.stmt.releaseDocuments.run(folder.folder_id);
      this.stmt.liftChildren.run(folder.parent_folder_id, now, folder.folder_id);
      this.stmt.remove.run(folder.folder_id);
    })();
  }
}
