import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ProjectRow {
  project_id: string;
  workspace_id: string;
  name: string;
  description: string | null;
  description_content_type: 'plain' | 'markdown';
  color: string | null;
  client_id: string | null;
  client_name: string | null;
  billable: number;
  default_work_mode: 'planned' | 'reactive';
  archived: number;
  due_date: string | null;
  target_date: string | null;
  origin_source: string | null;
  origin_url: string | null;
  created_by_actor_id: string;
  created_at: string;
  updated_at: string;
}

export const PROJECT_EDITABLE = [
  'name', 'description', 'description_content_type', 'color', 'client_id', 'billable', 'default_work_mode', 'archived', 'due_date', 'target_date',
] as const;
export type ProjectChanges = Partial<Record<(typeof PROJECT_EDITABLE)[number], string | number | boolean | null>>;

export interface ClientRow {
  client_id: string;
  name: string;
}

const SELECT_PROJECT = 'SELECT p.*, c.name AS client_name FROM projects p LEFT JOIN clients c ON c.client_id = p.client_id';

export class ProjectsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO projects (project_id, workspace_id, name, default_work_mode, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare(`${SELECT_PROJECT} WHERE p.workspace_id = ? AND p.project_id = ?`),
      list: db.prepare(`${SELECT_PROJECT} WHERE p.workspace_id = ? ORDER BY p.name COLLATE NOCASE`),
      listForClient: db.prepare(
        `${SELECT_PROJECT} WHERE p.workspace_id = @workspaceId AND p.client_id = @clientId AND (@archived IS NULL OR p.archived = @archived) ORDER BY p.name COLLATE NOCASE`,
      ),
      listByArchived: db.prepare(`${SELECT_PROJECT} WHERE p.workspace_id = ? AND p.archived = ? ORDER BY p.name COLLATE NOCASE`),
      minutesLogged: db
        .prepare(
          'SELECT COALESCE(SUM(s.actual_duration_min), 0) FROM sessions s WHERE s.workspace_id = @workspaceId AND ' +
            '(s.project_id = @projectId OR s.task_id IN (SELECT task_id FROM tasks WHERE workspace_id = @workspaceId AND project_id = @projectId))',
        )
        .pluck(),
      minutesEstimated: db.prepare('SELECT COALESCE(SUM(estimated_duration_min), 0) FROM tasks WHERE workspace_id = ? AND project_id = ?').pluck(),
      findClient: db.prepare('SELECT client_id, name FROM clients WHERE workspace_id = ? AND client_id = ?'),
    };
  }

  create(workspaceId: string, actorId: string, name: string, defaultWorkMode: 'planned' | 'reactive', now: string): ProjectRow {
    const projectId = newId('prj');
    this.stmt.insert.run(projectId, workspaceId, name, defaultWorkMode, actorId, now, now);
    return this.find(workspaceId, projectId)!;
  }

  find(workspaceId: string, projectId: string): ProjectRow | null {
    return (this.stmt.find.get(workspaceId, projectId) as ProjectRow | undefined) ?? null;
  }

  list(workspaceId: string, archived: boolean | null): ProjectRow[] {
    return (archived === null ? this.stmt.list.all(workspaceId) : this.stmt.listByArchived.all(workspaceId, archived ? 1 : 0)) as ProjectRow[];
  }

  /** The projects done for one client, optionally only archived or only live ones. */
  listForClient(workspaceId: string, clientId: string, archived: boolean | null): ProjectRow[] {
    return this.stmt.listForClient.all({ workspaceId, clientId, archived: archived === null ? null : Number(archived) }) as ProjectRow[];
  }

  update(workspaceId: string, projectId: string, changes: ProjectChanges, now: string): ProjectRow | null {
    const names = PROJECT_EDITABLE.filter((name) => name in changes);
    if (names.length > 0) {
      const values: Record<string, unknown> = Object.fromEntries(names.map((name) => [name, changes[name]]));
      for (const flag of ['billable', 'archived'] as const) if (flag in values) values[flag] = values[flag] ? 1 : 0;
      // Column names come from the fixed editable list; values are bound.
      this.db
        .prepare(`UPDATE projects SET ${names.map((name) => `${name} = @${name}`).join(', ')}, updated_at = @now WHERE workspace_id = @workspaceId AND project_id = @projectId`)
        .run({ ...values, workspaceId, projectId, now });
    }
    return this.find(workspaceId, projectId);
  }

  minutesLogged(workspaceId: string, projectId: string): number {
    return this.stmt.minutesLogged.get({ workspaceId, projectId }) as number;
  }

  minutesEstimated(workspaceId: string, projectId: string): number {
    return this.stmt.minutesEstimated.get(workspaceId, projectId) as number;
  }

  findClient(workspaceId: string, clientId: string): ClientRow | null {
    return (this.stmt.findClient.get(workspaceId, clientId) as ClientRow | undefined) ?? null;
  }
}
