// Adding a task to today's plate from the list, with the capacity answer and its three ways on, and focus
// sprints started on a task through its plate item.
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { subscribe } from '../../core/tab-sync/tab-sync';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { FocusDialog } from '../focus/focus-dialog';
import type { PlateItem } from '../plate/plate-api';
import { addTaskToPlate, fetchTodayPlate, raisePlateLimit, type TodayPlate } from '../work-items/plate-adds';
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

  const addAnyway = async (task: Task) => {
    setOverTask(null);
    if ((await addTaskToPlate(task, true)).outcome !== 'added') toast.error(`Couldn't add "${task.title}".`);
  };

  const raiseAndAdd = async (task: Task) => {
    const limit = await raisePlateLimit(today?.capacity ?? 25);
    if (limit === null) toast.error('Couldn’t raise the limit — added over it instead.');
    else toast.success(`Plate limit raised to ${limit}.`);
    await addAnyway(task);
  };

  const capacity = today?.capacity ?? 25;
  const prompt = (
    <>
      {focusItem && <FocusDialog open onOpenChange={(open) => !open && setFocusItem(null)} plateItem={focusItem} />}
      <Dialog
        open={overTask !== null}
        onOpenChange={(open) => !open && setOverTask(null)}
        title="Your plate is full"
        description={`Today's plate already holds ${capacity} items, its limit.`}
        size="sm"
        footer={
          overTask && (
            <>
              <Button tone="ghost" onClick={() => navigate('/')}>
                Reorganise plate
              </Button>
              <Button tone="secondary" onClick={() => void raiseAndAdd(overTask)}>
                Raise limit to {capacity + 10}
              </Button>
              <Button tone="primary" onClick={() => void addAnyway(overTask)}>
                Add anyway
              </Button>
            </>
          )
        }
      />
    </>
  );

  return { today, refresh, addOne, focusOn, prompt };
}
