import type { Db } from '../../infra/database.js';
import type { ProfileSessionRow } from './member-profile-repository.js';

export interface WorkItemSessionRow extends ProfileSessionRow {
  actor_id: string;
  display_name: string;
}

/** Everyone's sessions on one task or one project, newest first (archived sessions left out). */
export class WorkItemSessionsRepository {
  private readonly stmt;

  constructor(db: Db) {
    const select = (column: 'task_id' | 'project_id') =>
      db.prepare(
        `SELECT s.session_id, s.actor_id, u.display_name, s.intent_text, s.state, s.visibility, s.started_at, s.closed_at,
                s.actual_duration_min, p.name AS project_name, g.title AS goal_title
           FROM sessions s
           JOIN members m ON m.actor_id = s.actor_id
           JOIN users u ON u.user_id = m.user_id
           LEFT JOIN projects p ON p.project_id = s.project_id
           LEFT JOIN goals g ON g.goal_id = s.goal_id
          WHERE s.${column} = @id AND s.workspace_id = @workspaceId AND s.archived_at IS NULL
          ORDER BY s.started_at DESC
          LIMIT @limit`,
      );
    // Served by the (task_id, started_at) and (project_id, started_at) indexes over sessions that are not archived.
    this.stmt = { task: select('task_id'), project: select('project_id') };
  }

  ofTask(workspaceId: string, taskId: string, limit: number): WorkItemSessionRow[] {
    return this.stmt.task.all({ id: taskId, workspaceId, limit }) as WorkItemSessionRow[];
  }

  ofProject(workspaceId: string, projectId: string, limit: number): WorkItemSessionRow[] {
    return this.stmt.project.all({ id: projectId, workspaceId, limit }) as WorkItemSessionRow[];
  }
}
