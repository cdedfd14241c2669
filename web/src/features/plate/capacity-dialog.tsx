import { useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { publish } from '../../core/tab-sync/tab-sync';
import { Dialog } from '../../core/ui/dialog';
import type { AddBody, PlateResult } from './plate-types';

/** The choices when today's plate is at its limit: add anyway, raise the limit by ten, or reorganize first. */
export const LIMIT_STEP = 10;

type CapacityDialogProps = {
  pending: AddBody | null;
  /** Items on today's plate. */
  count: number;
  /** The current day limit. */
  limit: number;
  addItem: (body: AddBody) => Promise<PlateResult>;
  onDone: (result: PlateResult) => void;
  onClose: () => void;
  onReorganize: () => void;
};

export function CapacityDialog({ pending, count, limit, addItem, onDone, onClose, onReorganize }: CapacityDialogProps) {
  const { refreshUser } = useAuth();
  const [busy, setBusy] = useState(false);
  const title = pending?.title ?? '';
  const raised = limit + LIMIT_STEP;

  async function addOverLimit(body: AddBody) {
    const result = await addItem({ ...body, override_limit: true });
    if (!result.ok) {
      const message = result.reason === 'error' ? result.message : '';
      toast.error(`Couldn't add "${body.title}"${message ? `: ${message}` : ''}.`);
    }
    onDone(result);
  }

  async function choose(choice: 'anyway' | 'raise') {
    if (!pending) return;
    setBusy(true);
    try {
      if (choice === 'raise') {
        try {
          await apiClient.patch('/me', { plate_capacity: raised }, { silent: true });
          toast.success(`Plate limit raised to ${raised}.`);
          void refreshUser();
          publish({ kind: 'plate:changed' });
        } catch {
          toast.error("Couldn't raise the limit — added over it instead.");
        }
      }
      await addOverLimit(pending);
    } finally {
      setBusy(false);
      onClose();
    }
  }

  const choices = [
    { key: 'anyway', label: 'Add it anyway', hint: `“${title}” goes on today, over the limit`, run: () => void choose('anyway') },
    { key: 'raise', label: `Raise my limit to ${raised}`, hint: 'Sticks until you change it in Settings', run: () => void choose('raise') },
    {
      key: 'reorganize',
      label: 'Reorganize first',
      hint: 'Move overflow to later days — your item is added after, if there’s room',
      run: onReorganize,
    },
  ];

  return (
    <Dialog
      open={pending !== null}
      onOpenChange={(open) => !open && onClose()}
      title="Today’s plate is at its limit"
      description={`You’ve got ${count} items on today’s plate. A list this long is where work goes to hide — reorganizing usually helps more than one more row.`}
      dismissible={!busy}
      footer={
        <button type="button" className="ui-button ui-button--ghost ui-button--md" onClick={onClose} disabled={busy}>
          Cancel
        </button>
      }
    >
      <ul className="capacity-choices">
        {choices.map((choice) => (
          <li key={choice.key}>
            <button type="button" className="capacity-choice" onClick={choice.run} disabled={busy}>
              <span className="capacity-choice__label">{choice.label}</span>
              <span className="capacity-choice__hint">{choice.hint}</span>
            </button>
          </li>
        ))}
      </ul>
    </Dialog>
  );
}
