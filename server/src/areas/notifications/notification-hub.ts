import type { NotificationRecord } from './notifications-repository.js';

type Listener = (notification: NotificationRecord) => void;

/** Live listeners (open notification streams) per member, in this process. */
export class NotificationHub {
  private readonly listeners = new Map<string, Set<Listener>>();

  listen(actorId: string, listener: Listener): () => void {
    let set = this.listeners.get(actorId);
    if (!set) {
      set = new Set();
      this.listeners.set(actorId, set);
    }
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) this.listeners.delete(actorId);
    };
  }

  publish(actorId: string, notification: NotificationRecord): void {
    for (const listener of [...(this.listeners.get(actorId) ?? [])]) listener(notification);
  }
}
