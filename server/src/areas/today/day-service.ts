import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { found } from '../../infra/errors.js';
import { addDays, localDate } from '../../infra/local-time.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { localDayRange } from './day-bounds.js';
import type { DayRepository, StreamRow } from './day-repository.js';

const DAY_MS = 86_400_000;
/** Work threads look back this far. */
const THREAD_WINDOW_DAYS = 14;
/** Tasks due within this many days are suggested for the plate. */
const SUGGESTION_HORIZON_DAYS = 2;

/** One person's day as the home page reads it. */
export class DayService {
  constructor(private readonly deps: { clock: Clock; users: UsersRepository; day: DayRepository }) {}

  private timezoneOf(member: MemberRow): string {
    return found(this.deps.users.find(member.user_id), 'User').timezone ?? 'UTC';
  }

  /** Tracked entries of a local day of the viewed person; a teammate's private sessions read "Busy". */
  timeline(member: MemberRow, date: string | undefined, viewed: MemberRow = member) {
    const timezone = this.timezoneOf(viewed);
    const day = date ?? localDate(this.deps.clock.now(), timezone);
    const { from, to } = localDayRange(day, timezone);
    return this.deps.day.timeline(viewed.actor_id, from, to).map((row) => {
      const masked = viewed.actor_id !== member.actor_id && row.visibility === 'busy';
      return {
        session_id: masked ? undefined : row.session_id,
        intent_text: masked ? 'Busy' : row.intent_text,
        started_at: row.started_at,
        ended_at: row.ended_at ?? undefined,
        masked,
      };
    });
  }

  /** Share of the last 7 days' closed-session minutes that had a goal (null without any), and active goals. */
  status(member: MemberRow) {
    const since = isoAt(this.deps.clock.now() - 7 * DAY_MS);
    const minutes = this.deps.day.intentionalMinutesSince(member.actor_id, since);
    return {
      intentional_ratio_7d: minutes.total > 0 ? (minutes.with_goal / minutes.total) * 100 : null,
      active_goals: this.deps.day.activeGoalCount(member.workspace_id),
    };
  }

  stream(member: MemberRow, kind: StreamRow['kind'] | null, limit: number) {
    return this.deps.day.stream(member.actor_id, kind, limit);
  }

  openThreads(member: MemberRow) {
    const since = isoAt(this.deps.clock.now() - THREAD_WINDOW_DAYS * DAY_MS);
    return this.deps.day.openThreads(member.actor_id, since, 20).map((row) => ({ ...row, title: row.title ?? row.last_intent }));
  }

  /** Pending suggestions: the caller's tasks in progress or due soon that are not on today's plate. */
  suggestions(member: MemberRow, limit: number) {
    const today = localDate(this.deps.clock.now(), this.timezoneOf(member));
    return this.deps.day.suggestedTasks(member.workspace_id, member.actor_id, today, addDays(today, SUGGESTION_HORIZON_DAYS), limit).map((task) => ({
      suggestion_id: `task-${task.task_id}`,
      source_type: 'task',
      source_id: task.task_id,
      title: task.title,
      reason: task.status === 'in_progress' ? 'In progress' : `Due ${task.due_date}`,
      status: 'pending',
      goal_id: task.goal_id,
      project_id: task.project_id,
    }));
  }
}
