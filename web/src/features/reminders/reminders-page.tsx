import { useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { AlarmClock } from '../../core/ui/icons';
import { Popover } from '../../core/ui/popover';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { deleteReminder, listReminders, type Reminder, REMINDER_FIRED_EVENT } from './reminder-api';
import { ReminderChooser, type ReminderChoice } from './reminder-chooser';
import { reminderClockTime, reminderKindLabel, reminderRelativeTime, reminderTitle } from './reminder-format';
import { setReminder } from './remind-me-button';
import './reminders.css';

const RELOAD_MS = 60_000;

function reminderPath(reminder: Reminder): string {
  if (reminder.entity_type === 'session') return `/sessions/${encodeURIComponent(reminder.entity_id)}`;
  if (reminder.entity_type === 'task') return `/tasks/${encodeURIComponent(reminder.entity_id)}`;
  return '/';
}

function useReminders() {
  const [reminders, setReminders] = useState<Reminder[] | null>(null);
  const load = useCallback(async () => {
    try {
      setReminders(await listReminders('all'));
    } catch {
      setReminders((current) => current ?? []);
    }
  }, []);
  useEffect(() => {
    void load();
    const timer = window.setInterval(() => void load(), RELOAD_MS);
    const onFired = () => void load();
    window.addEventListener(REMINDER_FIRED_EVENT, onFired);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener(REMINDER_FIRED_EVENT, onFired);
    };
  }, [load]);
  return { reminders, setReminders, load };
}

function SnoozeButton({ reminder, onSnoozed }: { reminder: Reminder; onSnoozed: () => void }) {
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const choose = async (choice: ReminderChoice) => {
    setBusy(true);
    const set = await setReminder({ entityType: reminder.entity_type, entityId: reminder.entity_id, label: reminder.entity_title }, choice);
    setBusy(false);
    if (!set) return;
    setOpen(false);
    onSnoozed();
  };
  return (
    <Popover label="Snooze — pick a new time" open={open} onOpenChange={setOpen} align="end" width="sm" trigger={<Button size="sm">Snooze</Button>}>
      <ReminderChooser heading="Snooze — pick a new time" busy={busy} onChoose={(choice) => void choose(choice)} />
    </Popover>
  );
}

function ReminderRow({ reminder, now, children }: { reminder: Reminder; now: number; children: React.ReactNode }) {
  const title = reminderTitle(reminder);
  const showItem = reminder.entity_title && reminder.entity_title !== title;
  return (
    <li className="reminder-row">
      <div className="reminder-row__text">
        <span className="reminder-row__title">{title}</span>
        <span className="reminder-row__meta">
          {reminderKindLabel(reminder)}
          {showItem && ` · ${reminder.entity_title}`}
          {' · '}
          {reminderRelativeTime(reminder.remind_at, now)}
          {' · '}
          <time dateTime={reminder.remind_at}>{reminderClockTime(reminder.remind_at, now)}</time>
        </span>
      </div>
      <div className="reminder-row__actions">{children}</div>
    </li>
  );
}

/** Reminders: the ones waiting for the user (fired) and the upcoming ones. */
export function RemindersPage() {
  const { reminders, setReminders, load } = useReminders();
  const navigate = useWorkspaceNavigate();
  const now = Date.now();

  const remove = async (reminder: Reminder, failure: string) => {
    setReminders((list) => list?.filter((r) => r.reminder_id !== reminder.reminder_id) ?? null);
    try {
      await deleteReminder(reminder.reminder_id);
    } catch {
      toast.error(failure);
      void load();
    }
  };

  const waiting = reminders?.filter((r) => r.status === 'fired') ?? [];
  const upcoming = reminders?.filter((r) => r.status === 'pending') ?? [];

  return (
    <div className="reminders-page">
      <header className="reminders-page__head">
        <h1>Reminders</h1>
        {reminders && (
          <p className="reminders-page__counts">
            {upcoming.length} upcoming · {waiting.length} waiting
          </p>
        )}
        <p className="reminders-page__subtitle">Nudges you asked for, and ones Zobrin suggests.</p>
      </header>

      {reminders === null ? (
        <LoadingRegion label="Loading reminders">
          <Skeleton lines={4} />
        </LoadingRegion>
      ) : reminders.length === 0 ? (
        <EmptyState icon={AlarmClock} title="No reminders set.">
          Set one with “Remind me about this…” on a session, a task or a plate item.
        </EmptyState>
      ) : (
        <>
          {waiting.length > 0 && (
            <Card as="section" title="Waiting for you" labelledBy="reminders-waiting">
              <ul className="reminder-list">
                {waiting.map((reminder) => (
                  <ReminderRow key={reminder.reminder_id} reminder={reminder} now={now}>
                    <SnoozeButton reminder={reminder} onSnoozed={() => void remove(reminder, 'Could not snooze the reminder')} />
                    <Button
                      size="sm"
                      onClick={() => {
                        void remove(reminder, 'Could not dismiss the reminder');
                        navigate(reminderPath(reminder));
                      }}
                    >
                      Open
                    </Button>
                    <Button size="sm" tone="primary" title="Done — dismiss this reminder" onClick={() => void remove(reminder, 'Could not dismiss the reminder')}>
                      Done
                    </Button>
                  </ReminderRow>
                ))}
              </ul>
            </Card>
          )}
          {upcoming.length > 0 && (
            <Card as="section" title="Upcoming" labelledBy="reminders-upcoming">
              <ul className="reminder-list">
                {upcoming.map((reminder) => (
                  <ReminderRow key={reminder.reminder_id} reminder={reminder} now={now}>
                    <Button size="sm" onClick={() => navigate(reminderPath(reminder))}>
                      Open
                    </Button>
                    <Button size="sm" tone="ghost" title="Cancel this reminder — it won't fire" onClick={() => void remove(reminder, 'Could not cancel the reminder')}>
                      Cancel
                    </Button>
                  </ReminderRow>
                ))}
              </ul>
            </Card>
          )}
        </>
      )}
    </div>
  );
}
