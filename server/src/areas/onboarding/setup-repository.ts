import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type WorkspaceIntent = 'personal' | 'team' | 'freelance';

/** What the first-run set-up writes beside goals and projects: the workspace's intended use and its clients. */
export class SetupRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      setIntent: db.prepare('UPDATE workspaces SET intent = ?, updated_at = ? WHERE workspace_id = ?'),
      insertClient: db.prepare('INSERT INTO clients (client_id, workspace_id, name, created_by_actor_id, created_at) VALUES (?, ?, ?, ?, ?)'),
      setProjectClient: db.prepare('UPDATE projects SET client_id = ?, updated_at = ? WHERE workspace_id = ? AND project_id = ?'),
    };
  }

  setIntent(workspaceId: string, intent: WorkspaceIntent, now: string): void {
    this.stmt.setIntent.run(intent, now, workspaceId);
  }

  createClient(workspaceId: string, actorId: string, name: string, now: string): string {
    const clientId = newId('cli');
    this.stmt.insertClient.run(clientId, workspaceId, name, actorId, now);
    return clientId;
  }

  setProjectClient(workspaceId: string, projectId: string, clientId: string, now: string): void {
    this.stmt.setProjectClient.run(clientId, now, workspaceId, projectId);
  }
}
