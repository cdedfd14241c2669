import type { NamedTotal, PeriodTotals } from './insights-repository.js';

export interface WeeklyFacts {
  totals: PeriodTotals;
  topProject: NamedTotal | null;
  topGoal: NamedTotal | null;
}

export interface WeeklySummary {
  narrative: string;
  recommendations: string[];
}

export function formatMinutes(minutes: number): string {
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  if (h === 0) return `${m}m`;
  return m === 0 ? `${h}h` : `${h}h ${m}m`;
}

/** A plain, rule-based account of a week of closed sessions: what happened, then what to try next. */
export function writeWeeklySummary({ totals, topProject, topGoal }: WeeklyFacts): WeeklySummary {
  const { session_count: count, total_min: total, intentional_min: intentional } = totals;
  if (count === 0) {
    return {
      narrative: 'No closed sessions this week, so there is nothing to sum up yet.',
      recommendations: ['Start a session whenever you begin a piece of work, so next week has something to show.'],
    };
  }
  const average = Math.round(total / count);
  const intentionalShare = total > 0 ? Math.round((intentional / total) * 100) : 0;
  const lines = [
    `You closed ${count} session${count === 1 ? '' : 's'} this week, ${formatMinutes(total)} in all (${formatMinutes(average)} on average; the longest ran ${formatMinutes(totals.longest_min)}).`,
    `${intentionalShare}% of the time went to planned work toward a goal; the rest was reactive.`,
  ];
  if (topProject) lines.push(`Most time went to the project “${topProject.name}” (${formatMinutes(topProject.minutes)}).`);
  if (topGoal) lines.push(`The goal you worked on most was “${topGoal.name}” (${formatMinutes(topGoal.minutes)}).`);

  const recommendations: string[] = [];
  if (intentionalShare < 50) recommendations.push('Link more sessions to a goal: most of this week was reactive work.');
  if (count >= 5 && average < 25) recommendations.push(`Sessions averaged ${formatMinutes(average)}; try blocking longer stretches for focused work.`);
  if (totals.without_project_count * 2 > count) recommendations.push('Pick a project for your sessions to see where the time goes.');
  if (totals.longest_min > 180) recommendations.push('Your longest session ran over three hours; a short break every 90 minutes keeps focus up.');
  return { narrative: lines.join('\n'), recommendations };
}
