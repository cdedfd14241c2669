import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface LinkRow {
  link_id: string;
  workspace_id: string;
  source_type: string;
  source_id: string;
  target_type: string;
  target_id: string;
  relationship_type: string;
  note_sealed: string | null;
  created_at: string;
}

export class LinksRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO entity_links (link_id, workspace_id, source_type, source_id, target_type, target_id, relationship_type, note_sealed, created_by_actor_id, created_at)
         VALUES (@link_id, @workspace_id, @source_type, @source_id, @target_type, @target_id, @relationship_type, @note_sealed, @actor, @now)`,
      ),
      find: db.prepare('SELECT * FROM entity_links WHERE workspace_id = ? AND link_id = ?'),
      same: db.prepare(
        'SELECT link_id FROM entity_links WHERE workspace_id = ? AND source_type = ? AND source_id = ? AND target_type = ? AND target_id = ? AND relationship_type = ?',
      ).pluck(),
      touching: db.prepare(
        `SELECT * FROM entity_links WHERE workspace_id = @ws AND source_type = @type AND source_id = @id
         UNION ALL
         SELECT * FROM entity_links WHERE workspace_id = @ws AND target_type = @type AND target_id = @id
         ORDER BY created_at LIMIT 1000`,
      ),
      setNote: db.prepare('UPDATE entity_links SET note_sealed = ? WHERE link_id = ?'),
      remove: db.prepare('DELETE FROM entity_links WHERE workspace_id = ? AND link_id = ?'),
    };
  }

  insert(row: Omit<LinkRow, 'link_id' | 'created_at'>, actorId: string, now: string): string {
    const linkId = newId('lnk');
    this.stmt.insert.run({ ...row, link_id: linkId, actor: actorId, now });
    return linkId;
  }

  find(workspaceId: string, linkId: string): LinkRow | null {
    return (this.stmt.find.get(workspaceId, linkId) as LinkRow | undefined) ?? null;
  }

  exists(row: Pick<LinkRow, 'workspace_id' | 'source_type' | 'source_id' | 'target_type' | 'target_id' | 'relationship_type'>): boolean {
    return this.stmt.same.get(row.workspace_id, row.source_type, row.source_id, row.target_type, row.target_id, row.relationship_type) !== undefined;
  }

  touching(workspaceId: string, type: string, id: string): LinkRow[] {
    return this.stmt.touching.all({ ws: workspaceId, type, id }) as LinkRow[];
  }

  setNote(linkId: string, sealed: string | null): void {
    this.stmt.setNote.run(sealed, linkId);
  }

  remove(workspaceId: string, linkId: string): boolean {
    return this.stmt.remove.run(workspaceId, linkId).changes === 1;
  }
}
