// Server calls of the notification holder. Reads are silent; marking read is silent and its failures ignored.
import { apiClient } from '../../core/api/api-client';
import type { SoundPreferenceMap } from '../sound/sound-engine';
import type { AppNotification } from './notification-types';

export const PREFS_CHANGED_EVENT = 'zobrin:notification-prefs-changed';

export interface NotificationPreference {
  event_type: string;
  enabled: boolean;
  in_app: boolean;
  email: boolean;
  push: boolean;
  sound: boolean;
  sound_id: string | null;
}

export async function fetchNotifications(): Promise<AppNotification[]> {
  return (await apiClient.get<{ data: AppNotification[] }>('/notifications?limit=50')).data;
}

export async function fetchPreferences(): Promise<NotificationPreference[]> {
  return (await apiClient.get<{ data: NotificationPreference[] }>('/me/notification-preferences')).data;
}

export async function patchPreference(eventType: string, changes: Partial<Omit<NotificationPreference, 'event_type'>>): Promise<NotificationPreference> {
  return (await apiClient.patch<{ data: NotificationPreference }>('/me/notification-preferences', { event_type: eventType, ...changes })).data;
}

export function preferenceMap(preferences: readonly NotificationPreference[]): SoundPreferenceMap {
  return Object.fromEntries(preferences.map((p) => [p.event_type, { sound: p.sound, sound_id: p.sound_id }]));
}

export function markNotificationRead(id: string): Promise<unknown> {
  return apiClient.patch(`/notifications/${encodeURIComponent(id)}/read`, undefined, { silent: true });
}

export function markAllNotificationsRead(): Promise<unknown> {
  return apiClient.post('/notifications/read-all', {}, { silent: true });
}
