// The sessions page's server calls.
import { apiClient } from '../../core/api/api-client';
import type { ListedSession } from './session-rules';

interface Data<T> {
  data: T;
}

export interface ListingReply {
  data: ListedSession[];
  meta?: { cursor?: string; total?: number; total_minutes?: number };
}

export interface NamedChoice {
  id: string;
  label: string;
}

export const fetchSessionsPage = (query: string) => apiClient.get<ListingReply>(`/sessions?${query}`);

export async function fetchGoals(): Promise<NamedChoice[]> {
  const reply = await apiClient.get<Data<Array<{ goal_id: string; title: string }>>>('/goals');
  return reply.data.map((goal) => ({ id: goal.goal_id, label: goal.title || '(untitled goal)' }));
}

export async function fetchProjects(): Promise<NamedChoice[]> {
  const reply = await apiClient.get<Data<Array<{ project_id: string; name: string }>>>('/projects');
  return reply.data.map((project) => ({ id: project.project_id, label: project.name }));
}

export async function fetchTaskTitle(taskId: string): Promise<string | null> {
  const reply = await apiClient.get<Data<{ title: string }>>(`/tasks/${encodeURIComponent(taskId)}`);
  return reply.data.title ?? null;
}

const path = (id: string) => `/sessions/${encodeURIComponent(id)}`;

export async function markReviewed(id: string, note: string): Promise<ListedSession> {
  return (await apiClient.post<Data<ListedSession>>(`${path(id)}/review`, note.trim() ? { note: note.trim() } : {})).data;
}

export async function addIntentToPlate(title: string): Promise<{ duplicate?: boolean }> {
  const reply = await apiClient.post<Data<{ duplicate?: boolean }> | undefined>('/plate', { entity_type: 'note', entity_id: null, title: title.slice(0, 500) }, { silent: true });
  return reply?.data ?? {};
}

export const patchSessionField = (id: string, patch: { goal_id: string | null } | { project_id: string | null }) =>
  apiClient.patch(path(id), patch, { silent: true });

export const deleteSession = (id: string) => apiClient.delete(path(id), { silent: true });

export const patchSessionTimes = (id: string, times: { started_at?: string; ended_at?: string; auto_trim_overlap?: boolean }) =>
  apiClient.patch<Data<ListedSession>>(`${path(id)}/times`, times);
