import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { toast } from 'sonner';
import { ApiError, apiClient } from '../../core/api/api-client';
import { getAccessToken, signedInIdentityKey } from '../../core/api/token-store';
import { publish, subscribe } from '../../core/tab-sync/tab-sync';
import { addLocalDays, localDateOf } from './plate-dates';
import { applyPositions, type PositionChange, reorderPositions, swapWithNeighbour } from './plate-order';
import {
  type AddBody,
  DEFAULT_PLATE_CAPACITY,
  type DayCapacity,
  type PlateDay,
  type PlateRecord,
  type PlateReply,
  type PlateResult,
} from './plate-types';

export const CAPACITY_CODE = 'PLATE_CAPACITY_EXCEEDED';
const itemPath = (id: string) => `/plate/${encodeURIComponent(id)}`;

export interface TransferReply {
  recipient_name: string;
  duplicate: boolean;
}

function failure(error: unknown, fallback: string): PlateResult {
  if (error instanceof ApiError && error.code === CAPACITY_CODE) return { ok: false, reason: 'capacity_exceeded' };
  return { ok: false, reason: 'error', message: error instanceof ApiError && error.message ? error.message : fallback };
}

const mapDays = (days: PlateDay[], change: (items: PlateRecord[]) => PlateRecord[]) =>
  days.map((day) => ({ ...day, items: change(day.items) })).filter((day) => day.items.length > 0);

/**
 * The last plate read in this tab, by whom and for which day. A view that opens shows it at once and reloads
 * behind it, so Today draws without waiting on the server; another person or another day never sees it.
 */
let lastReply: { identity: string; reply: PlateReply } | null = null;

function lastReplyForNow(): PlateReply | null {
  const identity = signedInIdentityKey();
  if (!lastReply || !identity || lastReply.identity !== identity) return null;
  return lastReply.reply.date === localDateOf(new Date()) ? lastReply.reply : null;
}

const todayInOrder = (reply: PlateReply) => [...reply.today].sort((a, b) => a.position - b.position);

/**
 * One view's copy of the plate: today, the coming days and the past week, with the operations on them. It loads
 * at mount and reloads on every plate or session change message, from this tab or another.
 */
export function usePlateStore() {
  const [known] = useState(lastReplyForNow);
  const [items, setItems] = useState<PlateRecord[]>(() => (known ? todayInOrder(known) : []));
  const [future, setFuture] = useState<PlateDay[]>(known?.future ?? []);
  const [history, setHistory] = useState<PlateDay[]>(known?.history ?? []);
  const [dayCapacity, setDayCapacity] = useState<DayCapacity | null>(known?.capacity ?? null);
  const [carryForwardDates, setCarryForwardDates] = useState<string[]>(known?.carry_forward?.pending_dates ?? []);
  const [today, setToday] = useState(() => known?.date ?? localDateOf(new Date()));
  const [loading, setLoading] = useState(known === null);
  const [loaded, setLoaded] = useState(known !== null);
  const itemsRef = useRef(items);
  itemsRef.current = items;

  const refresh = useCallback(async () => {
    try {
      const reply = await apiClient.get<{ data: PlateReply }>('/plate');
      const identity = signedInIdentityKey();
      lastReply = identity ? { identity, reply: reply.data } : null;
      setItems(todayInOrder(reply.data));
      setFuture(reply.data.future);
      setHistory(reply.data.history);
      setDayCapacity(reply.data.capacity);
      setCarryForwardDates(reply.data.carry_forward?.pending_dates ?? []);
      if (reply.data.date) setToday(reply.data.date);
      setLoaded(true);
    } catch {
      // A failed load keeps the previous lists.
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void refresh();
    return subscribe(['plate:changed', 'session:changed'], () => void refresh());
  }, [refresh]);

  /** Applies a change to the item wherever it is listed. */
  const changeEverywhere = useCallback((id: string, change: (item: PlateRecord) => PlateRecord | null) => {
    const apply = (list: PlateRecord[]) => list.flatMap((item) => (item.plate_item_id === id ? [change(item)].filter((x): x is PlateRecord => x !== null) : [item]));
    setItems(apply);
    setFuture((days) => mapDays(days, apply));
    setHistory((days) => mapDays(days, apply));
  }, []);

  const findItem = useCallback(
    (id: string) => [...itemsRef.current, ...future.flatMap((day) => day.items), ...history.flatMap((day) => day.items)].find((item) => item.plate_item_id === id),
    [future, history],
  );

  const announce = useCallback((item: PlateRecord | undefined) => {
    publish({ kind: 'plate:changed' });
    if (item?.entity_type === 'task' || item?.linked_task_id) publish({ kind: 'task:changed', task_id: item.linked_task_id ?? item.entity_id ?? undefined });
  }, []);

  const addItem = useCallback(
    async (body: AddBody): Promise<PlateResult> => {
      if (!getAccessToken()) return { ok: false, reason: 'error', message: 'Not signed in' };
      try {
        const reply = await apiClient.post<{ data: PlateRecord; duplicate?: boolean }>('/plate', body, { silent: true });
        if (reply.duplicate) {
          toast.info('Already on the plate for that day — kept the existing item.');
          return { ok: true, plate_item_id: reply.data.plate_item_id, duplicate: true };
        }
        if (reply.data.plate_date === today) {
          setItems((list) => [...list, reply.data].sort((a, b) => a.position - b.position));
        } else {
          void refresh();
        }
        publish({ kind: 'plate:changed', plate_date: reply.data.plate_date });
        return { ok: true, plate_item_id: reply.data.plate_item_id };
      } catch (error) {
        return failure(error, 'Failed to add item');
      }
    },
    [refresh, today],
  );

  const setStatus = useCallback(
    async (id: string, status: 'active' | 'done') => {
      const item = findItem(id);
      changeEverywhere(id, (current) => ({ ...current, status, completed_at: status === 'done' ? new Date().toISOString() : null }));
      try {
        await apiClient.patch(itemPath(id), { status }, { silent: true });
      } catch {
        // The optimistic change stays; the next reload shows the truth.
      }
      announce(item);
    },
    [announce, changeEverywhere, findItem],
  );

  const removeItem = useCallback(
    async (id: string) => {
      const item = findItem(id);
      changeEverywhere(id, () => null);
      try {
        await apiClient.delete(itemPath(id), { silent: true });
      } catch {
        // Removal stays optimistic; a reload brings the item back if the server kept it.
      }
      announce(item);
    },
    [announce, changeEverywhere, findItem],
  );

  const moveItemToDate = useCallback(
    async (id: string, date: string): Promise<PlateResult> => {
      changeEverywhere(id, () => null);
      try {
        await apiClient.patch(itemPath(id), { plate_date: date }, { silent: true });
        await refresh();
        publish({ kind: 'plate:changed', plate_date: date });
        return { ok: true, plate_item_id: id };
      } catch (error) {
        await refresh();
        return failure(error, 'Failed to move item');
      }
    },
    [changeEverywhere, refresh],
  );

  const renameItem = useCallback(
    async (id: string, title: string): Promise<PlateResult> => {
      const trimmed = title.trim();
      if (trimmed.length < 1 || trimmed.length > 500) return { ok: false, reason: 'error', message: 'Title must be 1–500 characters' };
      changeEverywhere(id, (item) => ({ ...item, title: trimmed }));
      try {
        await apiClient.patch(itemPath(id), { title: trimmed }, { silent: true });
        publish({ kind: 'plate:changed' });
        return { ok: true, plate_item_id: id };
      } catch (error) {
        await refresh();
        return failure(error, 'Failed to rename item');
      }
    },
    [changeEverywhere, refresh],
  );

  const patchItem = useCallback(
    async (id: string, patch: Partial<PlateRecord>, options: { reloadOnFailure: boolean }) => {
      changeEverywhere(id, (item) => ({ ...item, ...patch }));
      try {
        await apiClient.patch(itemPath(id), patch, { silent: true });
        publish({ kind: 'plate:changed' });
      } catch {
        if (options.reloadOnFailure) await refresh();
      }
    },
    [changeEverywhere, refresh],
  );

  const sendPositions = useCallback(
    async (changes: PositionChange[]) => {
      if (changes.length === 0) return;
      setItems((list) => applyPositions(list, changes));
      // Independent updates, sent together.
      await Promise.allSettled(changes.map((change) => apiClient.patch(itemPath(change.plate_item_id), { position: change.position }, { silent: true })));
      publish({ kind: 'plate:changed' });
    },
    [],
  );

  const transferItem = useCallback(
    async (id: string, mode: 'send' | 'clone', recipientActorId: string): Promise<PlateResult & { reply?: TransferReply }> => {
      try {
        const reply = await apiClient.post<{ data: TransferReply }>(`${itemPath(id)}/${mode}`, { recipient_actor_id: recipientActorId }, { silent: true });
        if (mode === 'send') {
          setItems((list) => list.filter((item) => item.plate_item_id !== id));
          setFuture((days) => mapDays(days, (list) => list.filter((item) => item.plate_item_id !== id)));
        }
        publish({ kind: 'plate:changed' });
        return { ok: true, plate_item_id: id, reply: reply.data };
      } catch (error) {
        return failure(error, mode === 'send' ? 'Failed to send item' : 'Failed to clone item');
      }
    },
    [],
  );

  return useMemo(
    () => ({
      items,
      future,
      history,
      loading,
      loaded,
      today,
      capacity: dayCapacity?.plate_capacity ?? DEFAULT_PLATE_CAPACITY,
      dayCapacity,
      carryForwardDates,
      refresh,
      addItem,
      completeItem: (id: string) => setStatus(id, 'done'),
      uncompleteItem: (id: string) => setStatus(id, 'active'),
      removeItem,
      moveItemToDate,
      snoozeItem: (id: string, days: number) => moveItemToDate(id, addLocalDays(localDateOf(new Date()), days)),
      renameItem,
      setAutoResume: (id: string, flag: boolean) => patchItem(id, { auto_resume: flag }, { reloadOnFailure: true }),
      linkTask: (id: string, taskId: string, title: string) =>
        patchItem(id, { linked_task_id: taskId, linked_task_title: title }, { reloadOnFailure: false }),
      setWeight: (id: string, weight: number) => patchItem(id, { weight_min: weight }, { reloadOnFailure: true }),
      moveUp: (id: string) => sendPositions(swapWithNeighbour(itemsRef.current, id, -1)),
      moveDown: (id: string) => sendPositions(swapWithNeighbour(itemsRef.current, id, 1)),
      reorderItems: (fromId: string, toId: string) => sendPositions(reorderPositions(itemsRef.current, fromId, toId)),
      transferItem,
    }),
    [items, future, history, loading, loaded, today, dayCapacity, carryForwardDates, refresh, addItem, setStatus, removeItem, moveItemToDate, renameItem, patchItem, sendPositions, transferItem],
  );
}

export type PlateStore = ReturnType<typeof usePlateStore>;
