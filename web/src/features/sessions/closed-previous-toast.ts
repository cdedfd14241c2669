// The notice shown when starting a session closed one that was still running on a plate item.
import { toast } from 'sonner';
import { completePlateItem } from '../plate/plate-api';
import { formatWorkedMinutes } from './session-format';
import type { ClosedPrevious } from './session-types';

export const CLOSED_PREVIOUS_TOAST_MS = 8_000;

export function showClosedPreviousToast(closed: ClosedPrevious): void {
  const plateItemId = closed.plate_item_id;
  if (!plateItemId) return;
  toast(`Closed “${closed.intent_text}” after ${formatWorkedMinutes(closed.worked_min)}`, {
    description: 'Still on your plate — mark it done?',
    duration: CLOSED_PREVIOUS_TOAST_MS,
    action: { label: 'Mark done', onClick: () => void completePlateItem(plateItemId) },
  });
}
