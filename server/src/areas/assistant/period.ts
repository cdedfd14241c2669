import { addDays } from '../../infra/local-time.js';

/** The periods the assistant understands, named as a question names them. */
export const PERIODS = ['today', 'yesterday', 'this_week', 'last_week', 'this_month', 'last_month', 'last_7_days', 'last_30_days'] as const;
export type PeriodName = (typeof PERIODS)[number];

export interface Period {
  name: PeriodName;
  /** Local calendar days, both inclusive. */
  from: string;
  to: string;
}

/** Monday of the week holding `date` (YYYY-MM-DD). */
function mondayOf(date: string): string {
  const weekday = new Date(`${date}T00:00:00Z`).getUTCDay();
  return addDays(date, -((weekday + 6) % 7));
}

function monthStart(date: string): string {
  return `${date.slice(0, 7)}-01`;
}

/** The local days a period covers, counted from the user's local `today`; weeks start on Monday. */
export function periodDays(name: PeriodName, today: string): Period {
  switch (name) {
    case 'today':
      return { name, from: today, to: today };
    case 'yesterday':
      return { name, from: addDays(today, -1), to: addDays(today, -1) };
    case 'this_week':
      return { name, from: mondayOf(today), to: today };
    case 'last_week': {
      const from = addDays(mondayOf(today), -7);
      return { name, from, to: addDays(from, 6) };
    }
    case 'this_month':
      return { name, from: monthStart(today), to: today };
    case 'last_month': {
      const lastDay = addDays(monthStart(today), -1);
      return { name, from: monthStart(lastDay), to: lastDay };
    }
    case 'last_7_days':
      return { name, from: addDays(today, -6), to: today };
    case 'last_30_days':
      return { name, from: addDays(today, -29), to: today };
  }
}
