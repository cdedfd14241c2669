import { found } from '../../infra/errors.js';
import type { ProjectsRepository } from '../work-items/projects-repository.js';
import type { TasksRepository } from '../work-items/tasks-repository.js';
import type { MemberRow, WorkspaceRow } from '../workspaces/workspaces-repository.js';
import { profileSession } from './member-profile-service.js';
import type { WorkItemSessionRow, WorkItemSessionsRepository } from './work-item-sessions-repository.js';

/**
 * The sessions everyone logged on a task or project, as the caller may see them: their own in full, a teammate's
 * as on the member profile and team activity (a private session shows only who and when; the intent and the way
 * to open it only where the workspace shares session details).
 */
export class WorkItemSessionsService {
  constructor(private readonly deps: { tasks: TasksRepository; projects: ProjectsRepository; sessions: WorkItemSessionsRepository }) {}

  ofTask(viewer: MemberRow, workspace: WorkspaceRow, taskKey: string, limit: number) {
    const task = found(this.deps.tasks.findByKey(workspace.workspace_id, taskKey), 'Task');
    return this.shown(viewer, workspace, this.deps.sessions.ofTask(workspace.workspace_id, task.task_id, limit));
  }

  ofProject(viewer: MemberRow, workspace: WorkspaceRow, projectId: string, limit: number) {
    const project = found(this.deps.projects.find(workspace.workspace_id, projectId), 'Project');
    return this.shown(viewer, workspace, this.deps.sessions.ofProject(workspace.workspace_id, project.project_id, limit));
  }

  private shown(viewer: MemberRow, workspace: WorkspaceRow, rows: WorkItemSessionRow[]) {
    const detailsShared = workspace.show_session_in_activity === 1;
    return rows.map((row) => {
      const own = row.actor_id === viewer.actor_id;
      return { actor_id: row.actor_id, display_name: row.display_name, is_own_session: own, ...profileSession(row, own, detailsShared) };
    });
  }
}
