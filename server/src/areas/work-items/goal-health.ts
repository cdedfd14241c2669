import type { GoalRow } from './goals-repository.js';

export type HealthStatus = 'on_track' | 'at_risk' | 'behind' | 'overdue' | 'no_target' | 'completed';

export interface TaskSummary {
  total: number;
  done: number;
  in_progress: number;
  pending: number;
  cancelled: number;
  estimated_min: number;
}

export interface GoalHealth {
  health_status: HealthStatus;
  task_progress_pct: number;
  time_logged_min: number;
  time_estimated_min: number;
  days_remaining: number | null;
  tasks_summary: { total: number; done: number; in_progress: number; pending: number };
  risk_factors: string[];
}

const DAY_MS = 86_400_000;
// Progress may trail the share of time gone by this many points before the goal reads at risk.
const AT_RISK_LAG_PCT = 25;

/**
 * Health from the goal's own dates and its tasks. A passed hard deadline is overdue; a passed soft target is
 * behind; progress well behind the share of time gone (from creation to the deadline) is at risk.
 */
export function goalHealth(goal: GoalRow, tasks: TaskSummary, loggedMin: number, nowMs: number): GoalHealth {
  const counted = tasks.total - tasks.cancelled;
  const taskProgress = counted > 0 ? (tasks.done / counted) * 100 : 0;
  const deadline = goal.due_date ? Date.parse(goal.due_date) : goal.target_date ? Date.parse(`${goal.target_date}T23:59:59`) : null;
  const daysRemaining = deadline === null ? null : Math.floor((deadline - nowMs) / DAY_MS);
  const risks: string[] = [];
  let status: HealthStatus;
  if (goal.status === 'completed') status = 'completed';
  else if (goal.due_date && Date.parse(goal.due_date) < nowMs) {
    status = 'overdue';
    risks.push('The hard deadline has passed');
  } else if (goal.target_date && Date.parse(`${goal.target_date}T23:59:59`) < nowMs) {
    status = 'behind';
    risks.push('The soft target has slipped');
  } else if (deadline === null) status = 'no_target';
  else {
    const span = deadline - Date.parse(goal.created_at);
    const elapsedPct = span > 0 ? Math.min(100, ((nowMs - Date.parse(goal.created_at)) / span) * 100) : 100;
    status = counted > 0 && elapsedPct - taskProgress > AT_RISK_LAG_PCT ? 'at_risk' : 'on_track';
    if (status === 'at_risk') risks.push(`Only ${Math.round(taskProgress)}% of tasks done with ${Math.round(elapsedPct)}% of the time gone`);
  }
  if (goal.status !== 'completed' && tasks.estimated_min > 0 && loggedMin > tasks.estimated_min) {
    risks.push('More time logged than estimated');
  }
  if (goal.health === 'at_risk' || goal.health === 'off_track') risks.push(goal.health === 'at_risk' ? 'The owner flagged this as slipping' : 'The owner flagged this as needing change');
  return {
    health_status: status,
    task_progress_pct: taskProgress,
    time_logged_min: loggedMin,
    time_estimated_min: tasks.estimated_min,
    days_remaining: goal.status === 'completed' ? null : daysRemaining,
    tasks_summary: { total: tasks.total, done: tasks.done, in_progress: tasks.in_progress, pending: tasks.pending },
    risk_factors: risks,
  };
}
