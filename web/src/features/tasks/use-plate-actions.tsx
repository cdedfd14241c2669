// Adding a task to today's plate from the list, with the capacity answer and its three ways on, and focus
// sprints started on a task through its plate item.
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { subscribe } from '../../core/tab-sync/tab-sync';
import { FocusDialog } from '../focus/focus-dialog';
import { CapacityDialog } from '../plate/capacity-dialog';
import type { PlateItem } from '../plate/plate-api';
import { DEFAULT_PLATE_CAPACITY, type AddBody, type PlateResult } from '../plate/plate-types';
import { addTaskToPlate, fetchTodayPlate, type TodayPlate } from '../work-items/plate-adds';
import type { Task } from '../work-items/task-types';

export function usePlateActions(): {
  today: TodayPlate | null;
  refresh(): Promise<void>;
  addOne(task: Task): Promise<void>;
  focusOn(task: Task): Promise<void>;
  prompt: ReactNode;
} {
  const [today, setToday] = useState<TodayPlate | null>(null);
  const [overTask, setOverTask] = useState<Task | null>(null);
  const [focusItem, setFocusItem] = useState<PlateItem | null>(null);
  const navigate = useWorkspaceNavigate();

  const refresh = useCallback(async () => {
    try {
      setToday(await fetchTodayPlate());
    } catch {
      // Without the plate the actions stay enabled; the server still refuses duplicates and overflows.
    }
  }, []);
  useEffect(() => {
    void refresh();
    return subscribe('plate:changed', () => void refresh());
  }, [refresh]);

  const addOne = async (task: Task) => {
    const { outcome } = await addTaskToPlate(task);
    if (outcome === 'over-capacity') setOverTask(task);
    else if (outcome === 'failed') toast.error(`Couldn't add "${task.title}".`);
  };

  // A focus sprint runs on a plate item: the task's own item, added first when it is not on today's plate.
  const focusOn = async (task: Task) => {
    const added = await addTaskToPlate(task);
    if (added.outcome === 'added') setFocusItem(added.item);
    else if (added.outcome === 'over-capacity') setOverTask(task);
    else toast.error(`Couldn't add "${task.title}".`);
  };

  // The plate's own capacity dialog adds the waiting task over the limit (or after raising it) through this.
  const addOverLimit = async (body: AddBody): Promise<PlateResult> => {
    if (!body.entity_id) return { ok: false, reason: 'error', message: '' };
    const added = await addTaskToPlate({ task_id: body.entity_id, title: body.title }, body.override_limit === true);
    if (added.outcome === 'added') return { ok: true, plate_item_id: added.item.plate_item_id };
    return added.outcome === 'over-capacity' ? { ok: false, reason: 'capacity_exceeded' } : { ok: false, reason: 'error', message: '' };
  };

  const capacity = today?.capacity ?? DEFAULT_PLATE_CAPACITY;
  const prompt = (
    <>
      {focusItem && <FocusDialog open onOpenChange={(open) => !open && setFocusItem(null)} plateItem={focusItem} />}
      <CapacityDialog
        pending={overTask && { entity_type: 'task', entity_id: overTask.task_id, title: overTask.title }}
        count={today?.count ?? capacity}
        limit={capacity}
        addItem={addOverLimit}
        onDone={() => void refresh()}
        onClose={() => setOverTask(null)}
        onReorganize={() => {
          setOverTask(null);
          navigate('/');
        }}
      />
    </>
  );

  return { today, refresh, addOne, focusOn, prompt };
}
