import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, notFound } from '../../infra/errors.js';
import type { JobRunner } from '../../infra/jobs.js';
import type { NotificationsService } from '../notifications/notifications-service.js';
import type { PlateRepository } from '../plate/plate-repository.js';
import type { SessionsRepository } from '../sessions/sessions-repository.js';
import type { TasksRepository } from '../work-items/tasks-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { ReminderEntityType, ReminderRow, RemindersRepository } from './reminders-repository.js';

export const REMINDER_DUE_TYPE = 'reminder.due';
export const FIRE_REMINDER_JOB = 'fire-reminder';
/** How far ahead a reminder may be set. */
const MAX_AHEAD_MS = 366 * 24 * 60 * 60 * 1000;

export interface RemindersServiceDeps {
  db: Db;
  clock: Clock;
  reminders: RemindersRepository;
  jobs: JobRunner;
  sessions: SessionsRepository;
  tasks: TasksRepository;
  plate: PlateRepository;
  notifications: NotificationsService;
}

export interface ReminderRequest {
  entity_type: ReminderEntityType;
  entity_id: string;
  remind_at: string;
  note?: string | null;
}

export function reminderRecord(row: ReminderRow) {
  return {
    reminder_id: row.reminder_id,
    entity_type: row.entity_type,
    entity_id: row.entity_id,
    entity_title: row.entity_title,
    note: row.note,
    remind_at: row.remind_at,
    status: row.status,
    fired_at: row.fired_at,
    created_at: row.created_at,
  };
}

const jobKey = (reminderId: string) => `reminder:${reminderId}`;

/**
 * Sets reminders on the caller's own sessions, tasks of the workspace and own plate items. Each pending reminder
 * has a job due at remind_at, so it fires on time, also after a restart.
 */
export class RemindersService {
  constructor(private readonly deps: RemindersServiceDeps) {
    deps.jobs.handle(FIRE_REMINDER_JOB, (payload) => this.fire((payload as { reminder_id: string }).reminder_id));
  }

  create(member: MemberRow, request: ReminderRequest): ReminderRow {
    const remindAt = Date.parse(request.remind_at);
    if (Number.isNaN(remindAt)) throw badRequest('remind_at must be a date and time');
    if (remindAt > this.deps.clock.now() + MAX_AHEAD_MS) throw badRequest('A reminder can be set at most a year ahead');
    const note = request.note?.trim() || null;
    const title = this.titleOf(member, request.entity_type, request.entity_id);
    return this.deps.db.transaction(() => {
      const reminder = this.deps.reminders.insert({
        workspace_id: member.workspace_id,
        actor_id: member.actor_id,
        entity_type: request.entity_type,
        entity_id: request.entity_id,
        entity_title: title,
        note,
        remind_at: isoAt(remindAt),
        created_at: isoAt(this.deps.clock.now()),
      });
      this.deps.jobs.schedule(FIRE_REMINDER_JOB, { reminder_id: reminder.reminder_id }, { at: remindAt, key: jobKey(reminder.reminder_id) });
      return reminder;
    })();
  }

  /** Removes one of the caller's reminders with its job; false when it is not theirs or gone. */
  remove(member: MemberRow, reminderId: string): boolean {
    return this.deps.db.transaction(() => {
      if (!this.deps.reminders.remove(member.actor_id, reminderId)) return false;
      this.deps.jobs.cancel(jobKey(reminderId));
      return true;
    })();
  }

  /** Fires a pending reminder: marks it fired and notifies its owner (silent mode delivers it already read). */
  fire(reminderId: string): void {
    const { db, clock, reminders, notifications } = this.deps;
    db.transaction(() => {
      const reminder = reminders.findById(reminderId);
      if (!reminder || !reminders.markFired(reminderId, isoAt(clock.now()))) return;
      notifications.notify(reminder.actor_id, REMINDER_DUE_TYPE, {
        reminder_id: reminder.reminder_id,
        entity_type: reminder.entity_type,
        entity_id: reminder.entity_id,
        ...(reminder.entity_title ? { entity_title: reminder.entity_title } : {}),
        ...(reminder.note ? { note: reminder.note } : {}),
      });
    })();
  }

  private titleOf(member: MemberRow, type: ReminderEntityType, id: string): string {
    const { sessions, tasks, plate } = this.deps;
    if (type === 'session') {
      const session = sessions.find(member.workspace_id, id);
      if (!session || session.actor_id !== member.actor_id) throw notFound('Session');
      return session.intent_text;
    }
    if (type === 'task') {
      const task = tasks.find(member.workspace_id, id);
      if (!task) throw notFound('Task');
      return task.title;
    }
    const item = plate.findOwn(member.actor_id, id);
    if (!item) throw notFound('Plate item');
    return item.title;
  }
}
