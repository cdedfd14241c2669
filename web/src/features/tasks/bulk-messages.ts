// What the bulk bar says after acting on many tasks, and the plate's overflow arithmetic.

export type BulkField = 'Goal' | 'Project' | 'Assignee' | 'Status' | 'Due date';

const tasksWord = (n: number) => (n === 1 ? 'task' : 'tasks');

export function bulkFieldMessage(field: BulkField, total: number, failed: number): string {
  return failed === 0 ? `${field} updated for ${total} ${tasksWord(total)}` : `${field} failed for ${failed} of ${total} ${tasksWord(total)}`;
}

export function bulkDeleteMessage(total: number, failed: number): string {
  return failed === 0 ? `Deleted ${total} ${tasksWord(total)}` : `Delete failed for ${failed} of ${total} ${tasksWord(total)}`;
}

export function plateAddMessage(total: number, failed: number): string {
  return failed === 0 ? `Added ${total} ${tasksWord(total)} to today’s plate` : `Add to plate failed for ${failed} of ${total} ${tasksWord(total)}`;
}

export type PlatePlan =
  | { kind: 'nothing-new' }
  | { kind: 'overflow'; excess: number; message: string }
  | { kind: 'add'; taskIds: string[] };

/** Which selected tasks go on today's plate: those not there yet, all of them or none when they would overflow it. */
export function planPlateAdd(selectedIds: string[], onPlateIds: ReadonlySet<string>, todayCount: number, capacity: number): PlatePlan {
  const fresh = selectedIds.filter((id) => !onPlateIds.has(id));
  if (fresh.length === 0) return { kind: 'nothing-new' };
  const excess = todayCount + fresh.length - capacity;
  if (excess > 0) {
    return { kind: 'overflow', excess, message: `Would overflow plate by ${excess} — deselect tasks or remove items from today's plate.` };
  }
  return { kind: 'add', taskIds: fresh };
}

export const NOTHING_NEW_MESSAGE = 'All selected tasks are already on today’s plate.';
