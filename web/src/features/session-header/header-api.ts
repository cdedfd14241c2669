// The header's writes and picker reads.
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import type { PickerKind } from './picker-choice';
import type { PalettePlateItem } from './palette-types';

export interface PickerOption {
  id: string;
  name: string;
}

/** The picker's list: active goals or projects not archived, ranked for the session when there is one. */
export async function fetchPickerOptions(kind: PickerKind, sessionId: string | null): Promise<PickerOption[]> {
  const ranked = sessionId ? `&ranked_for_session=${encodeURIComponent(sessionId)}` : '';
  if (kind === 'goal') {
    const reply = await apiClient.get<{ data: Array<{ goal_id: string; title: string }> }>(`/goals?status=active${ranked}`, { silent: true });
    return reply.data.map((goal) => ({ id: goal.goal_id, name: goal.title }));
  }
  const reply = await apiClient.get<{ data: Array<{ project_id: string; name: string }> }>(`/projects?archived=false${ranked}`, { silent: true });
  return reply.data.map((project) => ({ id: project.project_id, name: project.name }));
}

export type PlateEstimateItem = PalettePlateItem & { weight_min?: number | null; original_weight_min?: number | null; weight_source?: string | null };

/** A plate item's estimate; silent, and every view of the plate hears of it. */
export async function patchPlateWeight(id: string, weightMin: number | null): Promise<void> {
  await apiClient.patch(`/plate/${encodeURIComponent(id)}`, { weight_min: weightMin }, { silent: true });
  publish({ kind: 'plate:changed' });
}

export async function postSessionNote(sessionId: string, content: string): Promise<void> {
  await apiClient.post('/comments', { entity_type: 'session', entity_id: sessionId, content }, { silent: true });
}

export async function postSessionAttachment(sessionId: string, file: File, name: string): Promise<void> {
  const form = new FormData();
  form.append('entity_type', 'session');
  form.append('entity_id', sessionId);
  form.append('file', file, name);
  await apiClient.postForm('/attachments', form, { silent: true });
}
