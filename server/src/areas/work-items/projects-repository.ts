import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ProjectRow {
  project_id: string;
  workspace_id: string;
  name: string;
  color: string | null;
  default_work_mode: 'planned' | 'reactive';
  archived: number;
  created_by_actor_id: string;
  created_at: string;
  updated_at: string;
}

export class ProjectsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO projects (project_id, workspace_id, name, default_work_mode, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare('SELECT * FROM projects WHERE workspace_id = ? AND project_id = ?'),
      list: db.prepare('SELECT * FROM projects WHERE workspace_id = ? ORDER BY name COLLATE NOCASE'),
      listByArchived: db.prepare('SELECT * FROM projects WHERE workspace_id = ? AND archived = ? ORDER BY name COLLATE NOCASE'),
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
}
