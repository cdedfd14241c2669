import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface NotificationRow {
  notification_id: string;
  actor_id: string;
  type: string;
  payload_json: string;
  read_at: string | null;
  created_at: string;
}

export interface NotificationRecord {
  notification_id: string;
  type: string;
  payload: Record<string, unknown>;
  read_at: string | null;
  created_at: string;
}

export function notificationRecord(row: NotificationRow): NotificationRecord {
  return {
    notification_id: row.notification_id,
    type: row.type,
    payload: JSON.parse(row.payload_json) as Record<string, unknown>,
    read_at: row.read_at,
    created_at: row.created_at,
  };
}

/** A member's notifications, newest first. */
export class NotificationsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO notifications (notification_id, actor_id, type, payload_json, read_at, created_at) VALUES (?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare('SELECT * FROM notifications WHERE actor_id = ? AND notification_id = ?'),
      list: db.prepare('SELECT * FROM notifications WHERE actor_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ?'),
      markRead: db.prepare('UPDATE notifications SET read_at = ? WHERE actor_id = ? AND notification_id = ? AND read_at IS NULL'),
      markAllRead: db.prepare('UPDATE notifications SET read_at = ? WHERE actor_id = ? AND read_at IS NULL'),
    };
  }

  insert(actorId: string, type: string, payload: Record<string, unknown>, createdAt: string, readAt: string | null): NotificationRow {
    const id = newId('ntf');
    this.stmt.insert.run(id, actorId, type, JSON.stringify(payload), readAt, createdAt);
    return this.find(actorId, id)!;
  }

  find(actorId: string, notificationId: string): NotificationRow | null {
    return (this.stmt.find.get(actorId, notificationId) as NotificationRow | undefined) ?? null;
  }

  list(actorId: string, limit: number): NotificationRow[] {
    return this.stmt.list.all(actorId, limit) as NotificationRow[];
  }

  markRead(actorId: string, notificationId: string, at: string): void {
    this.stmt.markRead.run(at, actorId, notificationId);
  }

  markAllRead(actorId: string, at: string): number {
    return this.stmt.markAllRead.run(at, actorId).changes;
  }
}
