// A reminder that fell due: ring, blink, toast, desktop notification, then tell the reminders page.
import { toast } from 'sonner';
import { desktopNotify } from '../../core/desktop/desktop-bridge';
import { flashFaviconAttention } from '../../core/tab-icon/tab-icon';
import { ringReminder } from '../sound/sound-engine';
import { listReminders, REMINDER_FIRED_EVENT } from './reminder-api';

export const REMINDER_TOAST_MS = 15_000;
const FALLBACK_TEXT = 'A reminder you set is due.';

export interface DueReminder {
  notificationId: string;
  reminderId?: string;
  note?: string;
}

async function reminderText({ note, reminderId }: DueReminder): Promise<string> {
  if (note) return note;
  try {
    const fired = await listReminders('fired');
    return fired.find((reminder) => reminder.reminder_id === reminderId)?.entity_title || FALLBACK_TEXT;
  } catch {
    return FALLBACK_TEXT;
  }
}

/** `ring` is false in silent mode: the reminder shows, but makes no sound. */
export async function fireReminder(due: DueReminder, ring: boolean): Promise<void> {
  if (ring) ringReminder();
  flashFaviconAttention();
  const text = await reminderText(due);
  toast(`⏰ ${text}`, { id: due.notificationId, duration: REMINDER_TOAST_MS });
  void desktopNotify('Zobrin reminder', text).catch(() => false);
  window.dispatchEvent(new Event(REMINDER_FIRED_EVENT));
}
