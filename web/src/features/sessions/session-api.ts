// The session endpoints, each unwrapping the reply's `data`.
import { apiClient } from '../../core/api/api-client';
import type { SessionRecord, StartReply } from './session-types';
import { buildStartRequest, type StartSource } from './start-request';

interface Data<T> {
  data: T;
}

async function firstSessionId(state: 'active' | 'paused'): Promise<string | null> {
  const reply = await apiClient.get<Data<Array<Pick<SessionRecord, 'session_id'>>>>(`/sessions?state=${state}&limit=1`);
  return reply.data[0]?.session_id ?? null;
}

export async function fetchSession(id: string): Promise<SessionRecord> {
  return (await apiClient.get<Data<SessionRecord>>(`/sessions/${encodeURIComponent(id)}`)).data;
}

/** Id of the user's current session: the running one, else the paused one, else null. */
export async function fetchCurrentSessionId(): Promise<string | null> {
  return (await firstSessionId('active')) ?? (await firstSessionId('paused'));
}

/** The user's current session record, or null. */
export async function fetchCurrentSession(): Promise<SessionRecord | null> {
  const id = await fetchCurrentSessionId();
  return id ? fetchSession(id) : null;
}

export async function postStart(source: StartSource, options: { silent?: boolean } = {}): Promise<StartReply> {
  return (await apiClient.post<Data<StartReply>>('/sessions', buildStartRequest(source), options)).data;
}

export interface PauseReply {
  state: SessionRecord['state'];
  elapsed_seconds: number;
  paused_at: string;
}

export interface ResumeReply {
  state: SessionRecord['state'];
  elapsed_seconds: number;
  resumed_at: string;
}

export async function postPause(id: string): Promise<PauseReply> {
  return (await apiClient.post<Data<PauseReply>>(`/sessions/${encodeURIComponent(id)}/pause`, {})).data;
}

export async function postResume(id: string): Promise<ResumeReply> {
  return (await apiClient.post<Data<ResumeReply>>(`/sessions/${encodeURIComponent(id)}/resume`, {})).data;
}

export interface CloseReply {
  actual_duration_min?: number | null;
}

/** Closes a session; `body` carries an optional closing note. */
export async function postClose(
  id: string,
  body: { closing_note?: string | null } = {},
  options: { silent?: boolean } = {},
): Promise<CloseReply> {
  const reply = await apiClient.post<Data<CloseReply> | undefined>(`/sessions/${encodeURIComponent(id)}/close`, body, options);
  return reply?.data ?? {};
}

export async function patchSession(
  id: string,
  patch: Record<string, unknown>,
  options: { silent?: boolean } = {},
): Promise<SessionRecord> {
  return (await apiClient.patch<Data<SessionRecord>>(`/sessions/${encodeURIComponent(id)}`, patch, options)).data;
}

export async function sendHeartbeat(status: 'active' | 'idle', options: { silent?: boolean } = {}): Promise<void> {
  await apiClient.post('/heartbeat', { status, source: 'browser' }, options);
}

export async function reportFirstSession(): Promise<void> {
  await apiClient.post('/v1/onboarding/steps/first_session/complete');
}

export interface NamedOption {
  id: string;
  label: string;
}

/** Active goals and projects that are not archived, for the stop dialog's selects. */
export async function fetchGoalOptions(): Promise<NamedOption[]> {
  const reply = await apiClient.get<Data<Array<{ goal_id: string; title: string }>>>('/goals?status=active');
  return reply.data.map((goal) => ({ id: goal.goal_id, label: goal.title }));
}

export async function fetchProjectOptions(): Promise<NamedOption[]> {
  const reply = await apiClient.get<Data<Array<{ project_id: string; name: string }>>>('/projects?archived=false');
  return reply.data.map((project) => ({ id: project.project_id, label: project.name }));
}
