// Device-local sound settings in local storage. A storage failure reads as the default; failed writes are ignored.
import { isSoundId, type SoundId } from './sound-catalog';

const ENABLED_KEY = 'zobrin:sounds-enabled';
const NOTIFICATION_SOUND_KEY = 'zobrin:notification-sound';
const REMINDER_SOUND_KEY = 'zobrin:reminder-sound';
const REMINDER_MODE_KEY = 'zobrin:reminder-sound-mode';

export const DEFAULT_NOTIFICATION_SOUND: SoundId = 'zobrin-ember';
export const DEFAULT_REMINDER_SOUND: SoundId = 'zobrin-reminder';

export const REMINDER_MODES = ['repeat', 'once', 'silent'] as const;
export type ReminderMode = (typeof REMINDER_MODES)[number];

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Settings stay as they were.
  }
}

export function getSoundsEnabled(): boolean {
  return read(ENABLED_KEY) !== '0';
}

export function setSoundsEnabled(enabled: boolean): void {
  write(ENABLED_KEY, enabled ? '1' : '0');
}

export function getNotificationSound(): SoundId {
  const stored = read(NOTIFICATION_SOUND_KEY);
  return isSoundId(stored) ? stored : DEFAULT_NOTIFICATION_SOUND;
}

export function setNotificationSound(id: SoundId): void {
  write(NOTIFICATION_SOUND_KEY, id);
}

export function getReminderSound(): SoundId {
  const stored = read(REMINDER_SOUND_KEY);
  return isSoundId(stored) ? stored : DEFAULT_REMINDER_SOUND;
}

export function setReminderSound(id: SoundId): void {
  write(REMINDER_SOUND_KEY, id);
}

export function getReminderMode(): ReminderMode {
  const stored = read(REMINDER_MODE_KEY);
  return REMINDER_MODES.find((mode) => mode === stored) ?? 'repeat';
}

export function setReminderMode(mode: ReminderMode): void {
  write(REMINDER_MODE_KEY, mode);
}
