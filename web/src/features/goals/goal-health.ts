// The server's goal health and how each status reads.

export interface GoalHealth {
  health_status: string;
  task_progress_pct: number;
  time_logged_min: number;
  time_estimated_min: number;
  days_remaining: number | null;
  tasks_summary: { total: number; done: number; in_progress: number; pending: number };
  risk_factors: string[];
}

// Badge texts of the moss, reed and terracotta looks are a shade darker than their bars, for AA contrast.
const LOOKS: Record<string, { label: string; color: string; text: string; background: string }> = {
  on_track: { label: 'On Track', color: '#6C8664', text: '#50684A', background: '#EDF5EB' },
  at_risk: { label: 'At Risk', color: '#C9A34A', text: '#85600F', background: '#FFF8E7' },
  behind: { label: 'Behind', color: '#C96E4B', text: '#A5532F', background: '#FDF0EB' },
  overdue: { label: 'Overdue', color: '#C96E4B', text: '#A5532F', background: '#FDF0EB' },
  no_target: { label: 'No Target', color: '#666', text: '#666', background: '#F6F2E9' },
  completed: { label: 'Completed', color: '#243B53', text: '#243B53', background: '#E8F0FE' },
};

/** Any status the client does not know reads as "no_target". */
export const healthLook = (status: string) => LOOKS[status] ?? LOOKS.no_target!;
