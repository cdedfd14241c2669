import { emptiedExcept } from '../../infra/masking.js';
import { addDays, clockMinutes, localDate, localMinutesOfDay } from '../../infra/local-time.js';
import { found } from '../../infra/errors.js';
import { DEFAULT_WORKING_HOURS, type UsersRepository } from '../accounts/users-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { PlateItemRow, PlateRepository } from './plate-repository.js';

const HISTORY_DAYS = 7;
/** The coming days the plate answers: the client lists them under "Coming up", a fortnight at most. */
export const FUTURE_DAYS = 14;

/** What a teammate may see of a private plate item: its place in the day and its time. */
const MASKED_ITEM_KEEPS = [
  'plate_item_id', 'plate_date', 'status', 'position', 'weight_min', 'original_weight_min', 'weight_source', 'worked_min',
  'has_live_session', 'visibility', 'completed_at', 'masked', 'created_at', 'updated_at',
];

/** What the plate's overview reads: the items and their owner's day. */
export interface PlateOverviewReaders {
  plate: Pick<PlateRepository, 'onDay' | 'between' | 'pendingDatesBefore'>;
  users: Pick<UsersRepository, 'find'>;
}

/** The item as the client reads it; its members are listed one by one, which keeps building a long plate cheap. */
export function plateItemRecord(item: PlateItemRow, masked = false) {
  const record = {
    plate_item_id: item.plate_item_id,
    plate_date: item.plate_date,
    title: item.title,
    status: item.status,
    position: item.position,
    entity_type: item.entity_type,
    entity_id: item.entity_id,
    source: item.source,
    weight_min: item.weight_min,
    original_weight_min: item.original_weight_min,
    weight_source: item.weight_source,
    worked_min: item.worked_min,
    pushed_count: item.pushed_count,
    linked_task_id: item.linked_task_id,
    linked_task_title: item.linked_task_title,
    linked_session_id: item.linked_session_id,
    has_live_session: item.has_live_session === 1,
    parent_plate_item_id: item.parent_plate_item_id,
    parked_by_session_id: item.parked_by_session_id,
    parked_resumes_at: item.parked_resumes_at,
    auto_resume: item.auto_resume === 1,
    event_starts_at: item.event_starts_at,
    event_ends_at: item.event_ends_at,
    goal_id: item.goal_id,
    goal_title: item.goal_title,
    project_id: item.project_id,
    project_name: item.project_name,
    visibility: item.visibility,
    description: item.description,
    attachment_count: 0,
    completed_at: item.completed_at,
    brought_forward_to: item.brought_forward_to,
    masked,
    created_at: item.created_at,
    updated_at: item.updated_at,
  };
  // A teammate sees only that a private item takes time.
  return masked ? ({ ...emptiedExcept(record, MASKED_ITEM_KEEPS), title: 'Busy' } as typeof record) : record;
}

/**
 * The plate of `member`, or of a teammate in the same workspace (`viewed`), whose private items are masked, at
 * `now` (epoch ms). Days are the plate owner's local days.
 */
export function plateOverview(readers: PlateOverviewReaders, member: MemberRow, requestedDate: string | undefined, viewed: MemberRow, now: number) {
  const { plate } = readers;
  const user = found(readers.users.find(viewed.user_id), 'User');
  const itemRecord = (item: PlateItemRow) => plateItemRecord(item, viewed.actor_id !== member.actor_id && item.visibility === 'busy');
  const timezone = user.timezone ?? 'UTC';
  const today = requestedDate ?? localDate(now, timezone);
  const start = clockMinutes(user.working_hours_start ?? DEFAULT_WORKING_HOURS.start);
  const end = clockMinutes(user.working_hours_end ?? DEFAULT_WORKING_HOURS.end);
  const workingDayMin = Math.max(0, end - start);
  const isToday = today === localDate(now, timezone);
  const nowMin = isToday ? localMinutesOfDay(now, timezone) : start;
  const groupByDate = (items: PlateItemRow[]) => {
    const days = new Map<string, ReturnType<typeof itemRecord>[]>();
    for (const item of items) {
      const day = days.get(item.plate_date);
      if (day) day.push(itemRecord(item));
      else days.set(item.plate_date, [itemRecord(item)]);
    }
    return [...days].map(([date, dayItems]) => ({ date, items: dayItems }));
  };
  return {
    date: today,
    today: plate.onDay(viewed.actor_id, today).map(itemRecord),
    capacity: {
      available_min: Math.max(0, end - Math.max(start, Math.min(end, nowMin))),
      working_day_min: workingDayMin,
      working_hours_start: user.working_hours_start,
      working_hours_end: user.working_hours_end,
      timezone,
      plate_capacity: user.plate_capacity,
    },
    carry_forward: { pending_dates: plate.pendingDatesBefore(viewed.actor_id, today) },
    future: groupByDate(plate.between(viewed.actor_id, addDays(today, 1), addDays(today, FUTURE_DAYS))),
    history: groupByDate(plate.between(viewed.actor_id, addDays(today, -HISTORY_DAYS), addDays(today, -1))).reverse(),
  };
}
