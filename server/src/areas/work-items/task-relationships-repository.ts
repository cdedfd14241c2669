import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export const RELATIONSHIP_TYPES = ['blocks', 'depends_on', 'related_to', 'duplicates', 'clones'] as const;
export type RelationshipType = (typeof RELATIONSHIP_TYPES)[number];

export interface RelationshipRow {
  task_relationship_id: string;
  workspace_id: string;
  relationship_type: RelationshipType;
  source_task_id: string;
  target_task_id: string;
  note: string | null;
  created_at: string;
}

export interface RelationshipWithPeer extends RelationshipRow {
  direction: 'outgoing' | 'incoming';
  peer_task_id: string;
  peer_human_number: number;
  peer_title: string;
  peer_status: string;
}

/** A hard dependency orders two tasks: "blocks" puts the source first, "depends_on" the target. */
export const isHardDependency = (type: RelationshipType) => type === 'blocks' || type === 'depends_on';

export class TaskRelationshipsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO task_relationships (task_relationship_id, workspace_id, relationship_type, source_task_id, target_task_id, note, created_by_actor_id, created_at) ' +
          'VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare('SELECT * FROM task_relationships WHERE workspace_id = ? AND task_relationship_id = ?'),
      exists: db.prepare('SELECT 1 FROM task_relationships WHERE source_task_id = ? AND target_task_id = ? AND relationship_type = ?').pluck(),
      listInWorkspace: db.prepare(
        'SELECT task_relationship_id, relationship_type, source_task_id, target_task_id FROM task_relationships WHERE workspace_id = ? ORDER BY created_at',
      ),
      listForTask: db.prepare(
        "SELECT r.*, 'outgoing' AS direction, p.task_id AS peer_task_id, p.human_number AS peer_human_number, p.title AS peer_title, p.status AS peer_status " +
          'FROM task_relationships r JOIN tasks p ON p.task_id = r.target_task_id WHERE r.workspace_id = @workspaceId AND r.source_task_id = @taskId ' +
          "UNION ALL SELECT r.*, 'incoming', p.task_id, p.human_number, p.title, p.status " +
          'FROM task_relationships r JOIN tasks p ON p.task_id = r.source_task_id WHERE r.workspace_id = @workspaceId AND r.target_task_id = @taskId ' +
          'ORDER BY created_at',
      ),
      // Walks "comes before" edges from one task; finding the other task means a new edge back would close a cycle.
      reaches: db
        .prepare(
          'WITH RECURSIVE edges(before, after) AS (' +
            "SELECT source_task_id, target_task_id FROM task_relationships WHERE workspace_id = @workspaceId AND relationship_type = 'blocks' " +
            "UNION ALL SELECT target_task_id, source_task_id FROM task_relationships WHERE workspace_id = @workspaceId AND relationship_type = 'depends_on'), " +
            'reach(task_id) AS (SELECT @from UNION SELECT edges.after FROM edges JOIN reach ON edges.before = reach.task_id) ' +
            'SELECT 1 FROM reach WHERE task_id = @to LIMIT 1',
        )
        .pluck(),
      updateNote: db.prepare('UPDATE task_relationships SET note = ? WHERE workspace_id = ? AND task_relationship_id = ?'),
      remove: db.prepare('DELETE FROM task_relationships WHERE workspace_id = ? AND task_relationship_id = ?'),
    };
  }

  create(workspaceId: string, actorId: string, type: RelationshipType, sourceTaskId: string, targetTaskId: string, note: string | null, now: string): RelationshipRow {
    const id = newId('trl');
    this.stmt.insert.run(id, workspaceId, type, sourceTaskId, targetTaskId, note, actorId, now);
    return this.find(workspaceId, id)!;
  }

  find(workspaceId: string, id: string): RelationshipRow | null {
    return (this.stmt.find.get(workspaceId, id) as RelationshipRow | undefined) ?? null;
  }

  exists(sourceTaskId: string, targetTaskId: string, type: RelationshipType): boolean {
    return this.stmt.exists.get(sourceTaskId, targetTaskId, type) !== undefined;
  }

  /** Whether a new hard dependency of this kind between the two tasks would close a loop of dependencies. */
  wouldCycle(workspaceId: string, type: RelationshipType, sourceTaskId: string, targetTaskId: string): boolean {
    const [first, second] = type === 'blocks' ? [sourceTaskId, targetTaskId] : [targetTaskId, sourceTaskId];
    return this.stmt.reaches.get({ workspaceId, from: second, to: first }) !== undefined;
  }

  listInWorkspace(workspaceId: string): Pick<RelationshipRow, 'task_relationship_id' | 'relationship_type' | 'source_task_id' | 'target_task_id'>[] {
    return this.stmt.listInWorkspace.all(workspaceId) as RelationshipRow[];
  }

  listForTask(workspaceId: string, taskId: string): RelationshipWithPeer[] {
    return this.stmt.listForTask.all({ workspaceId, taskId }) as RelationshipWithPeer[];
  }

  updateNote(workspaceId: string, id: string, note: string | null): RelationshipRow | null {
    this.stmt.updateNote.run(note, workspaceId, id);
    return this.find(workspaceId, id);
  }

  delete(workspaceId: string, id: string): boolean {
    return this.stmt.remove.run(workspaceId, id).changes > 0;
  }
}
