// The notification facility: the user's permission and system notifications.
import { invoke } from './core';

export type NotificationPermission = 'granted' | 'denied' | 'default' | 'prompt';

export function isPermissionGranted(): Promise<boolean> {
  return invoke<boolean>('plugin:notification|is_permission_granted');
}

export function requestPermission(): Promise<NotificationPermission> {
  return invoke<NotificationPermission>('plugin:notification|request_permission');
}

export function sendNotification(options: { title: string; body: string }): Promise<void> {
  return invoke('plugin:notification|notify', { options });
}
