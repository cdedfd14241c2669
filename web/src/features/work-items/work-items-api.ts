// The server calls that goal, task and project pages share.
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import type { Member, Project, TaskRelationship, Team, TypeField, WorkType } from './project-types';
import type { Task } from './task-types';

type Data<T> = { data: T };

const read = async <T>(path: string): Promise<T> => (await apiClient.get<Data<T>>(path)).data;
/** A read whose failure reads as an empty list. */
export const readOrEmpty = async <T>(path: string): Promise<T[]> => {
  try {
    return await read<T[]>(path);
  } catch {
    return [];
  }
};

export const fetchTasks = (query = '') => read<Task[]>(`/tasks${query}`);
export const fetchTask = (id: string) => read<Task>(`/tasks/${encodeURIComponent(id)}`);
export const fetchProjects = (archived?: boolean) => read<Project[]>(archived === undefined ? '/projects' : `/projects?archived=${archived}`);
export const fetchTeams = () => readOrEmpty<Team>('/teams');
export const fetchMembers = () => readOrEmpty<Member>('/team/members');
export const fetchWorkTypes = (teamId: string) => readOrEmpty<WorkType>(`/teams/${encodeURIComponent(teamId)}/work-types`);
export const fetchTypeFields = (teamId: string, workTypeId: string) =>
  readOrEmpty<TypeField>(`/teams/${encodeURIComponent(teamId)}/work-types/${encodeURIComponent(workTypeId)}/fields`);
export const fetchRelationships = () => readOrEmpty<TaskRelationship>('/relationships/tasks');

export interface NewTaskInput {
  title: string;
  goal_id?: string;
  project_id?: string;
  team_id?: string;
  work_type_id?: string;
  field_values?: Record<string, string>;
}

export async function createTask(input: NewTaskInput): Promise<Task> {
  const reply = await apiClient.post<Data<Task>>('/tasks', input);
  publish({ kind: 'task:changed', task_id: reply.data.task_id });
  return reply.data;
}

/** Saves task fields; the caller says whether a failure toasts. */
export async function patchTask(id: string, changes: Partial<Task>, silent = false): Promise<Task> {
  const reply = await apiClient.patch<Data<Task>>(`/tasks/${encodeURIComponent(id)}`, changes, { silent });
  return reply.data;
}

export async function deleteTask(id: string, silent = false): Promise<void> {
  await apiClient.delete(`/tasks/${encodeURIComponent(id)}`, { silent });
}

/** Uploads pasted files as attachments of a task; failures are left to the attachments block to show. */
export async function uploadTaskFiles(taskId: string, files: File[]): Promise<void> {
  for (const file of files) {
    const form = new FormData();
    form.append('file', file);
    try {
      await apiClient.postForm(`/attachments/task/${encodeURIComponent(taskId)}`, form, { silent: true });
    } catch {
      // The task exists; the file can be attached again from its page.
    }
  }
}
