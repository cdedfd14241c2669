import { addDays } from '../../infra/local-time.js';

/** One entry of time off as the arithmetic needs it; `actor_id` null is a company closure. */
export interface LeaveSpan {
  actor_id: string | null;
  starts_on: string;
  ends_on: string;
  day_fraction: number;
}

export interface Availability {
  working_minutes: number;
  absence_minutes: number;
  available_minutes: number;
}

const isWeekday = (day: string) => {
  const weekday = new Date(`${day}T00:00:00Z`).getUTCDay();
  return weekday !== 0 && weekday !== 6;
};

/**
 * One person's availability over a window of working days (Monday to Friday, both ends inclusive): their
 * working hours less their time off. A day covered by several entries (leave across a company closure, two
 * half days) counts once, at the largest share booked for it; a half day is half of this person's own day.
 */
export function availabilityOf(actorId: string, dailyMinutes: number, from: string, to: string, spans: readonly LeaveSpan[]): Availability {
  const share = new Map<string, number>();
  for (const span of spans) {
    if (span.actor_id !== null && span.actor_id !== actorId) continue;
    const first = span.starts_on > from ? span.starts_on : from;
    const last = span.ends_on < to ? span.ends_on : to;
    for (let day = first; day <= last; day = addDays(day, 1)) {
      if (isWeekday(day)) share.set(day, Math.max(share.get(day) ?? 0, span.day_fraction));
    }
  }
  let workingDays = 0;
  for (let day = from; day <= to; day = addDays(day, 1)) if (isWeekday(day)) workingDays += 1;
  const daysOff = [...share.values()].reduce((sum, fraction) => sum + fraction, 0);
  const working = dailyMinutes * workingDays;
  const absence = Math.round(dailyMinutes * daysOff);
  return { working_minutes: working, absence_minutes: absence, available_minutes: working - absence };
}

