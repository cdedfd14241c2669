import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { DndRepository } from '../focus/dnd-repository.js';
import type { NotificationHub } from './notification-hub.js';
import { notificationRecord, type NotificationRecord, type NotificationsRepository } from './notifications-repository.js';
import type { PreferencesRepository } from './preferences-repository.js';

export interface NotificationsServiceDeps {
  clock: Clock;
  notifications: NotificationsRepository;
  preferences: PreferencesRepository;
  dnd: DndRepository;
  hub: NotificationHub;
}

/**
 * Creates notifications for a member. An event the member switched off (or off in-app) is not stored. In silent
 * mode it is stored already read and not pushed live: it stays in the list, but nothing rings, toasts or blinks.
 */
export class NotificationsService {
  constructor(private readonly deps: NotificationsServiceDeps) {}

  notify(actorId: string, type: string, payload: Record<string, unknown>): NotificationRecord | null {
    const { clock, notifications, preferences, dnd, hub } = this.deps;
    const preference = preferences.effective(actorId, type);
    if (!preference.enabled || !preference.in_app) return null;
    const now = clock.now();
    const silent = dnd.isSilent(actorId, now);
    const record = notificationRecord(notifications.insert(actorId, type, payload, isoAt(now), silent ? isoAt(now) : null));
    if (!silent) hub.publish(actorId, record);
    return record;
  }
}
