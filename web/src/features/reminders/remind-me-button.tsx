import { useState } from 'react';
import { toast } from 'sonner';
import { ApiError } from '../../core/api/api-client';
import { IconButton } from '../../core/ui/button';
import { AlarmClock } from '../../core/ui/icons';
import { Popover } from '../../core/ui/popover';
import { createReminder, type ReminderEntityType } from './reminder-api';
import { ReminderChooser, type ReminderChoice } from './reminder-chooser';
import { reminderSetText } from './reminder-presets';
import './reminders.css';

export interface RemindTarget {
  entityType: ReminderEntityType;
  entityId: string;
  /** The item's title, named in the confirmation. */
  label?: string | null;
}

/** Posts a reminder and says how it went; answers whether it was set. */
export async function setReminder(target: RemindTarget, { at, choice }: ReminderChoice): Promise<boolean> {
  try {
    await createReminder(target.entityType, target.entityId, at);
    toast.success(reminderSetText(target.label, choice));
    return true;
  } catch (error) {
    toast.error(error instanceof ApiError && error.message ? error.message : 'Could not set reminder');
    return false;
  }
}

/** "Remind me about this…" for a session, task or plate item: a bell button titled "Remind me". */
export function RemindMeButton({ target, size = 'sm' }: { target: RemindTarget; size?: 'sm' | 'md' }) {
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const choose = async (choice: ReminderChoice) => {
    setBusy(true);
    const set = await setReminder(target, choice);
    setBusy(false);
    if (set) setOpen(false);
  };
  return (
    <Popover
      label="Remind me about this…"
      open={open}
      onOpenChange={setOpen}
      align="end"
      width="sm"
      trigger={<IconButton icon={AlarmClock} label="Remind me" size={size} />}
    >
      <ReminderChooser heading="Remind me about this…" busy={busy} onChoose={(choice) => void choose(choice)} />
    </Popover>
  );
}
