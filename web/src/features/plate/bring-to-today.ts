/** Putting another day's item on today: a coming item moves, a past one is copied (once). */
import { toast } from 'sonner';
import { shortDate } from './plate-dates';
import type { PlateRecord, PlateResult } from './plate-types';
import type { PlateStore } from './use-plate-store';

/** The id a row of another day drags under, so it never collides with today's rows. */
export const OTHER_DAY_DRAG_PREFIX = 'other-day:';
/** The drop zone around today's list. */
export const TODAY_DROP_ID = 'today-drop';

export interface OtherDayDrag {
  kind: 'other-day';
  item: PlateRecord;
}

export const isOtherDayDrag = (data: unknown): data is OtherDayDrag => (data as OtherDayDrag | undefined)?.kind === 'other-day';

/** Moves a future item to today, or copies a past one; answers the today item's id, or null when nothing was added. */
export async function bringToToday(store: PlateStore, item: PlateRecord): Promise<string | null> {
  if (item.plate_date > store.today) {
    const result = await store.moveItemToDate(item.plate_item_id, store.today);
    if (!result.ok) toast.error(result.reason === 'capacity_exceeded' ? 'My Plate is full. Snooze or complete items to make room.' : result.message);
    return result.ok ? item.plate_item_id : null;
  }
  if (item.brought_forward_to) {
    toast.info(item.brought_forward_to === store.today ? 'Already on today’s plate.' : `Already brought forward to ${shortDate(item.brought_forward_to)}.`);
    return null;
  }
  const result: PlateResult = await store.addItem({
    entity_type: item.entity_type === 'calendar_event' ? 'note' : item.entity_type,
    entity_id: item.entity_id,
    title: item.title,
    parent_plate_item_id: item.plate_item_id,
  });
  if (!result.ok) toast.error(result.reason === 'capacity_exceeded' ? 'My Plate is full. Snooze or complete items to make room.' : result.message);
  return result.ok ? result.plate_item_id : null;
}
