// Server calls for reminders. All are silent: their callers say what failed in their own words.
import { apiClient } from '../../core/api/api-client';

export type ReminderEntityType = 'session' | 'task' | 'plate_item';

export interface Reminder {
  reminder_id: string;
  entity_type: ReminderEntityType;
  entity_id: string;
  entity_title: string | null;
  note: string | null;
  remind_at: string;
  status: 'pending' | 'fired';
}

export const REMINDER_FIRED_EVENT = 'zobrin:reminder-fired';

export async function createReminder(entityType: ReminderEntityType, entityId: string, remindAt: Date): Promise<Reminder> {
  const answer = await apiClient.post<{ data: Reminder }>(
    '/reminders',
    { entity_type: entityType, entity_id: entityId, remind_at: remindAt.toISOString() },
    { silent: true },
  );
  return answer.data;
}

export async function listReminders(status: 'all' | 'fired'): Promise<Reminder[]> {
  const answer = await apiClient.get<{ data: Reminder[] }>(`/reminders?status=${status}`, { silent: true });
  return answer.data;
}

export function deleteReminder(reminderId: string): Promise<unknown> {
  return apiClient.delete(`/reminders/${encodeURIComponent(reminderId)}`, { silent: true });
}
