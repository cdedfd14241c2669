// The plate calls that sessions and the quick page make.
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';

export interface PlateItem {
  plate_item_id: string;
  title: string;
  status: 'active' | 'done';
  position?: number;
  entity_type?: string;
  entity_id?: string | null;
  goal_id?: string | null;
  goal_title?: string | null;
  project_id?: string | null;
  project_name?: string | null;
  linked_task_id?: string | null;
}

export type NewPlateItem =
  | { entity_type: 'task'; entity_id: string; title: string; override_limit?: boolean }
  | { entity_type: 'note'; entity_id: null; title: string; override_limit?: boolean; source?: string; linked_session_id?: string };

export const PLATE_CAPACITY_EXCEEDED = 'PLATE_CAPACITY_EXCEEDED';

/** Today's items that are still to do. */
export async function fetchActiveTodayItems(): Promise<PlateItem[]> {
  const reply = await apiClient.get<{ data: { today?: PlateItem[] } }>('/plate');
  return (reply.data.today ?? []).filter((item) => item.status === 'active');
}

/**
 * Adds an item to today's plate and answers it (the same task already on the day answers its existing item);
 * quiet, since callers show the outcome (including a full plate) themselves.
 */
export async function addPlateItem(item: NewPlateItem): Promise<PlateItem> {
  const reply = await apiClient.post<{ data: PlateItem }>('/plate', item, { silent: true });
  publish({ kind: 'plate:changed' });
  return reply.data;
}

/** Ticks a plate item off (quietly) and tells every view of the plate. Failures are ignored. */
export async function completePlateItem(id: string): Promise<void> {
  try {
    await apiClient.patch(`/plate/${encodeURIComponent(id)}`, { status: 'done' }, { silent: true });
    publish({ kind: 'plate:changed' });
  } catch {
    // The item stays on the plate; the user can tick it off there.
  }
}
