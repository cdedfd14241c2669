import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type ReminderEntityType = 'session' | 'task' | 'plate_item';
export type ReminderStatus = 'pending' | 'fired';

export interface ReminderRow {
  reminder_id: string;
  workspace_id: string;
  actor_id: string;
  entity_type: ReminderEntityType;
  entity_id: string;
  entity_title: string | null;
  note: string | null;
  remind_at: string;
  status: ReminderStatus;
  fired_at: string | null;
  created_at: string;
}

export interface NewReminder {
  workspace_id: string;
  actor_id: string;
  entity_type: ReminderEntityType;
  entity_id: string;
  entity_title: string | null;
  note: string | null;
  remind_at: string;
  created_at: string;
}

/** Reminders of members; each pending one is fired by a job (see RemindersService). */
export class RemindersRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO reminders (reminder_id, workspace_id, actor_id, entity_type, entity_id, entity_title, note, remind_at, created_at)
         VALUES (@reminder_id, @workspace_id, @actor_id, @entity_type, @entity_id, @entity_title, @note, @remind_at, @created_at)`,
      ),
      find: db.prepare('SELECT * FROM reminders WHERE actor_id = ? AND reminder_id = ?'),
      findById: db.prepare('SELECT * FROM reminders WHERE reminder_id = ?'),
      listAll: db.prepare('SELECT * FROM reminders WHERE actor_id = ? ORDER BY remind_at, rowid LIMIT 500'),
      listByStatus: db.prepare('SELECT * FROM reminders WHERE actor_id = ? AND status = ? ORDER BY remind_at, rowid LIMIT 500'),
      markFired: db.prepare("UPDATE reminders SET status = 'fired', fired_at = ? WHERE reminder_id = ? AND status = 'pending'"),
      remove: db.prepare('DELETE FROM reminders WHERE actor_id = ? AND reminder_id = ?'),
    };
  }

  insert(reminder: NewReminder): ReminderRow {
    const reminder_id = newId('rem');
    this.stmt.insert.run({ ...reminder, reminder_id });
    return this.find(reminder.actor_id, reminder_id)!;
  }

  find(actorId: string, reminderId: string): ReminderRow | null {
    return (this.stmt.find.get(actorId, reminderId) as ReminderRow | undefined) ?? null;
  }

  list(actorId: string, status: ReminderStatus | 'all'): ReminderRow[] {
    return (status === 'all' ? this.stmt.listAll.all(actorId) : this.stmt.listByStatus.all(actorId, status)) as ReminderRow[];
  }

  findById(reminderId: string): ReminderRow | null {
    return (this.stmt.findById.get(reminderId) as ReminderRow | undefined) ?? null;
  }

  /** Marks it fired; false when another run fired it first. */
  markFired(reminderId: string, at: string): boolean {
    return this.stmt.markFired.run(at, reminderId).changes === 1;
  }

  remove(actorId: string, reminderId: string): boolean {
    return this.stmt.remove.run(actorId, reminderId).changes === 1;
  }
}
