// Putting tasks on today's plate from the task pages, with the plate's capacity answer.
import { apiClient, ApiError } from '../../core/api/api-client';
import { addPlateItem, PLATE_CAPACITY_EXCEEDED, type PlateItem } from '../plate/plate-api';

export interface TodayPlate {
  taskIds: Set<string>;
  count: number;
  capacity: number;
}

interface PlateReply {
  data: { today?: { entity_type?: string; entity_id?: string | null }[]; capacity?: { plate_capacity?: number } };
}

/** Today's items (done ones count towards the capacity too) and the user's capacity. */
export async function fetchTodayPlate(): Promise<TodayPlate> {
  const reply = await apiClient.get<PlateReply>('/plate');
  const today = reply.data.today ?? [];
  return {
    taskIds: new Set(today.filter((item) => item.entity_type === 'task' && item.entity_id).map((item) => item.entity_id!)),
    count: today.length,
    capacity: reply.data.capacity?.plate_capacity ?? 25,
  };
}

export type AddOutcome = { outcome: 'added'; item: PlateItem } | { outcome: 'over-capacity' | 'failed' };

/**
 * Adds one task, or finds it when it is already on today's plate; a full plate is reported, not thrown, so the
 * caller can offer its ways on.
 */
export async function addTaskToPlate(task: { task_id: string; title: string }, overrideLimit = false): Promise<AddOutcome> {
  try {
    const item = await addPlateItem({ entity_type: 'task', entity_id: task.task_id, title: task.title, ...(overrideLimit ? { override_limit: true } : {}) });
    return { outcome: 'added', item };
  } catch (error) {
    return { outcome: error instanceof ApiError && error.code === PLATE_CAPACITY_EXCEEDED ? 'over-capacity' : 'failed' };
  }
}

