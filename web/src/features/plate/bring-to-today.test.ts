import { beforeEach, describe, expect, it, vi } from 'vitest';
import { toast } from 'sonner';
import { bringToToday } from './bring-to-today';
import type { PlateRecord } from './plate-types';
import type { PlateStore } from './use-plate-store';

vi.mock('sonner', () => ({ toast: { info: vi.fn(), error: vi.fn() } }));

const makeItem = (over: Partial<PlateRecord>): PlateRecord =>
  ({ plate_item_id: 'p-1', title: 'Draft the memo', status: 'active', entity_type: 'note', entity_id: null, plate_date: '2026-03-03', position: 0, ...over }) as PlateRecord;

const makeStore = () =>
  ({
    today: '2026-03-02',
    moveItemToDate: vi.fn().mockResolvedValue({ ok: true, plate_item_id: 'p-1' }),
    addItem: vi.fn().mockResolvedValue({ ok: true, plate_item_id: 'p-new' }),
  }) as unknown as PlateStore & { moveItemToDate: ReturnType<typeof vi.fn>; addItem: ReturnType<typeof vi.fn> };

describe('bringToToday', () => {
  beforeEach(() => vi.clearAllMocks());

  it('moves a coming item to today', async () => {
    const store = makeStore();
    expect(await bringToToday(store, makeItem({ plate_date: '2026-03-04' }))).toBe('p-1');
    expect(store.moveItemToDate).toHaveBeenCalledWith('p-1', '2026-03-02');
    expect(store.addItem).not.toHaveBeenCalled();
  });

  it('copies a past item with its parent, a meeting as a note', async () => {
    const store = makeStore();
    expect(await bringToToday(store, makeItem({ plate_date: '2026-02-27', entity_type: 'calendar_event' }))).toBe('p-new');
    expect(store.addItem).toHaveBeenCalledWith({ entity_type: 'note', entity_id: null, title: 'Draft the memo', parent_plate_item_id: 'p-1' });
    expect(store.moveItemToDate).not.toHaveBeenCalled();
  });

  it.each([
    ['2026-03-02', 'Already on today’s plate.'],
    ['2026-03-01', expect.stringMatching(/^Already brought forward to .+\.$/)],
  ])('copies a past item only once (brought forward to %s)', async (to, message) => {
    const store = makeStore();
    expect(await bringToToday(store, makeItem({ plate_date: '2026-02-27', brought_forward_to: to }))).toBeNull();
    expect(toast.info).toHaveBeenCalledWith(message);
    expect(store.addItem).not.toHaveBeenCalled();
  });

  it('reports a full plate and answers nothing added', async () => {
    const store = makeStore();
    store.moveItemToDate.mockResolvedValue({ ok: false, reason: 'capacity_exceeded' });
    expect(await bringToToday(store, makeItem({ plate_date: '2026-03-04' }))).toBeNull();
    expect(toast.error).toHaveBeenCalledWith('My Plate is full. Snooze or complete items to make room.');
  });
});
