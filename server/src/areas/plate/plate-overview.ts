import { addDays, clockMinutes, localDate, localMinutesOfDay } from '../../infra/local-time.js';
import { found } from '../../infra/errors.js';
import { DEFAULT_WORKING_HOURS, type UsersRepository } from '../accounts/users-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { PlateItemRecord } from './plate-item-record.js';
import type { PlateRepository } from './plate-repository.js';

const HISTORY_DAYS = 7;
/** The coming days the plate answers: the client lists them under "Coming up", a fortnight at most. */
export const FUTURE_DAYS = 14;

/** What the plate's overview reads: the items and their owner's day. */
export interface PlateOverviewReaders {
  plate: Pick<PlateRepository, 'recordsBetween' | 'pendingDatesBefore'>;
  users: Pick<UsersRepository, 'find'>;
}

export interface PlateDay {
  date: string;
  items: PlateItemRecord[];
}

export interface PlateOverview {
  date: string;
  today: PlateItemRecord[];
  capacity: {
    available_min: number;
    working_day_min: number;
    working_hours_start: string | null;
    working_hours_end: string | null;
    timezone: string;
    plate_capacity: number;
  };
  carry_forward: { pending_dates: string[] };
  future: PlateDay[];
  history: PlateDay[];
}

/** Records in order of their day, as the JSON text of one {date, items} per day. */
function daysJson(records: [date: string, json: string][]): string[] {
  const days: string[] = [];
  let date: string | null = null;
  let items: string[] = [];
  const close = () => date !== null && days.push(`{"date":${JSON.stringify(date)},"items":[${items.join(',')}]}`);
  for (const [day, json] of records) {
    if (day !== date) {
      close();
      date = day;
      items = [];
    }
    items.push(json);
  }
  close();
  return days;
}

/**
 * The plate of `member`, or of a teammate in the same workspace (`viewed`), whose private items are masked, at
 * `now` (epoch ms), as the reply's JSON text ({"data": PlateOverview}). Days are the plate owner's local days. The
 * items' records come from SQLite as JSON already; only the frame around them is built here.
 */
export function plateOverviewJson(readers: PlateOverviewReaders, member: MemberRow, requestedDate: string | undefined, viewed: MemberRow, now: number): string {
  const { plate } = readers;
  const user = found(readers.users.find(viewed.user_id), 'User');
  const masking = viewed.actor_id !== member.actor_id;
  const records = (from: string, to: string) => plate.recordsBetween(viewed.actor_id, from, to, masking);
  const timezone = user.timezone ?? 'UTC';
  const today = requestedDate ?? localDate(now, timezone);
  const start = clockMinutes(user.working_hours_start ?? DEFAULT_WORKING_HOURS.start);
  const end = clockMinutes(user.working_hours_end ?? DEFAULT_WORKING_HOURS.end);
  const isToday = today === localDate(now, timezone);
  const nowMin = isToday ? localMinutesOfDay(now, timezone) : start;
  const capacity: PlateOverview['capacity'] = {
    available_min: Math.max(0, end - Math.max(start, Math.min(end, nowMin))),
    working_day_min: Math.max(0, end - start),
    working_hours_start: user.working_hours_start,
    working_hours_end: user.working_hours_end,
    timezone,
    plate_capacity: user.plate_capacity,
  };
  const todayItems = records(today, today).map(([, json]) => json);
  const future = daysJson(records(addDays(today, 1), addDays(today, FUTURE_DAYS)));
  const history = daysJson(records(addDays(today, -HISTORY_DAYS), addDays(today, -1))).reverse();
  return (
    `{"data":{"date":${JSON.stringify(today)},"today":[${todayItems.join(',')}],"capacity":${JSON.stringify(capacity)},` +
    `"carry_forward":${JSON.stringify({ pending_dates: plate.pendingDatesBefore(viewed.actor_id, today) })},` +
    `"future":[${future.join(',')}],"history":[${history.join(',')}]}}`
  );
}
