// The session page's server calls.
import { apiClient } from '../../core/api/api-client';
import type { SessionDetail } from './session-page-rules';

interface Data<T> {
  data: T;
}

export interface Choice {
  id: string;
  label: string;
}

const path = (id: string) => `/sessions/${encodeURIComponent(id)}`;

export const loadSession = async (id: string) => (await apiClient.get<Data<SessionDetail>>(path(id))).data;

export const saveSession = async (id: string, patch: Record<string, unknown>) => (await apiClient.patch<Data<SessionDetail>>(path(id), patch)).data;

export async function fetchActiveGoals(): Promise<Choice[]> {
  const reply = await apiClient.get<Data<Array<{ goal_id: string; title: string }>>>('/goals?status=active');
  return reply.data.map((goal) => ({ id: goal.goal_id, label: goal.title }));
}

export async function fetchOpenProjects(): Promise<Choice[]> {
  const reply = await apiClient.get<Data<Array<{ project_id: string; name: string }>>>('/projects?archived=false');
  return reply.data.map((project) => ({ id: project.project_id, label: project.name }));
}
