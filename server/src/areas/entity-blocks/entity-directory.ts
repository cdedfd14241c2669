import type { Db } from '../../infra/database.js';

export type EntityKind = 'session' | 'task' | 'goal' | 'project' | 'document' | 'plate_item';
export const ENTITY_KINDS: EntityKind[] = ['session', 'task', 'goal', 'project', 'document', 'plate_item'];

export interface EntitySummary {
  entity_type: EntityKind;
  entity_id: string;
  label: string;
  status: string | null;
  /** Who owns or created it: plate items are seen only by their owner; owners may delete files on their records. */
  owner_actor_id: string | null;
  archived: boolean;
}

/** Fixed per-kind lookups; table and column names never come from input. */
const LOOKUPS: Record<EntityKind, string> = {
  session: 'SELECT intent_text AS label, state AS status, actor_id AS owner, 0 AS archived FROM sessions WHERE workspace_id = ? AND session_id = ?',
  task: 'SELECT title AS label, status, created_by_actor_id AS owner, 0 AS archived FROM tasks WHERE workspace_id = ? AND task_id = ?',
  goal: 'SELECT title AS label, status, created_by_actor_id AS owner, 0 AS archived FROM goals WHERE workspace_id = ? AND goal_id = ?',
  project: 'SELECT name AS label, NULL AS status, created_by_actor_id AS owner, archived FROM projects WHERE workspace_id = ? AND project_id = ?',
  document: 'SELECT title AS label, NULL AS status, created_by_actor_id AS owner, 0 AS archived FROM documents WHERE workspace_id = ? AND document_id = ?',
  plate_item: 'SELECT title AS label, status, actor_id AS owner, 0 AS archived FROM plate_items WHERE workspace_id = ? AND plate_item_id = ?',
};

/** Finds the entities comments, links and attachments hang on, within one workspace. */
export class EntityDirectory {
  private readonly stmt = new Map<EntityKind, { get: (workspaceId: string, entityId: string) => unknown }>();

  constructor(db: Db) {
    const tables = new Set(db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'").pluck().all() as string[]);
    for (const kind of ENTITY_KINDS) {
      const table = /FROM (\w+)/.exec(LOOKUPS[kind])![1]!;
      if (tables.has(table)) this.stmt.set(kind, db.prepare<[string, string]>(LOOKUPS[kind]));
    }
  }

  find(workspaceId: string, kind: string, entityId: string): EntitySummary | null {
    const statement = this.stmt.get(kind as EntityKind);
    if (!statement) return null;
    const row = statement.get(workspaceId, entityId) as { label: string; status: string | null; owner: string | null; archived: number } | undefined;
    if (!row) return null;
    return { entity_type: kind as EntityKind, entity_id: entityId, label: row.label, status: row.status, owner_actor_id: row.owner, archived: row.archived === 1 };
  }

  /** The entity when the caller may see it: in the workspace, and their own when it is a plate item. */
  visible(workspaceId: string, actorId: string, kind: string, entityId: string): EntitySummary | null {
    const entity = this.find(workspaceId, kind, entityId);
    if (!entity) return null;
    if (kind === 'plate_item' && entity.owner_actor_id !== actorId) return null;
    return entity;
  }
}
