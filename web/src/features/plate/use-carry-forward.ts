import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { addLocalDays } from './plate-dates';
import type { PlateStore } from './use-plate-store';

const WINDOWS = [
  { days: 1, label: 'Yesterday' },
  { days: 3, label: 'Last 3 days' },
  { days: 7, label: 'Last 7 days' },
  { days: 14, label: 'Last 14 days' },
];

/** "Bring forward": the windows with their pending-day counts, and moving their unfinished items to today. */
export function useCarryForward(store: PlateStore) {
  const windows = WINDOWS.map((window) => {
    const since = addLocalDays(store.today, -window.days);
    return { ...window, count: store.carryForwardDates.filter((date) => date >= since).length };
  });

  async function run(days: number) {
    try {
      const reply = await apiClient.post<{ data: { moved_count: number } }>('/plate/carry-forward', { days });
      const moved = reply.data.moved_count;
      if (moved === 0) toast.info('Nothing to bring forward — no unfinished items in that window.');
      else toast.success(`Moved ${moved} ${moved === 1 ? 'item' : 'items'} to today.`);
      await store.refresh();
      publish({ kind: 'plate:changed' });
    } catch {
      // The server client showed the failure.
    }
  }

  return { windows, run, pendingCount: store.carryForwardDates.length };
}
