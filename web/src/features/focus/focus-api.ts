// Server calls for focus sprints and silent mode. Reads and the sprint's end are silent; failures keep the state.
import { apiClient } from '../../core/api/api-client';
import type { FocusSprint } from './focus-math';

export interface DndState {
  dnd_until: string | null;
  active: boolean;
}

export interface FocusStartRequest {
  plateItemId?: string | null;
  sessionId?: string | null;
  plannedMinutes: number;
  autoDnd?: boolean;
}

export async function fetchActiveSprint(): Promise<FocusSprint | null> {
  return (await apiClient.get<{ data: FocusSprint | null }>('/focus/active')).data;
}

export async function postFocus(request: FocusStartRequest): Promise<FocusSprint> {
  const answer = await apiClient.post<{ data: FocusSprint }>('/focus', {
    plate_item_id: request.plateItemId ?? null,
    session_id: request.sessionId ?? null,
    planned_minutes: request.plannedMinutes,
    auto_dnd: request.autoDnd ?? true,
  });
  return answer.data;
}

export function patchFocusEnd(sprintId: string, reason: 'completed' | 'cancelled'): Promise<unknown> {
  return apiClient.patch(`/focus/${encodeURIComponent(sprintId)}`, { end_reason: reason }, { silent: true });
}

export async function fetchDnd(): Promise<DndState> {
  return (await apiClient.get<{ data: DndState }>('/me/dnd')).data;
}

export function postDnd(minutes: number | null): Promise<unknown> {
  return apiClient.post('/me/dnd', { minutes }, { silent: true });
}
