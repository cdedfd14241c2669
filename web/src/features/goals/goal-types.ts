// The goal and key-result records as the goal pages read them.

export type GoalStatus = 'active' | 'completed' | 'cancelled';

export interface GoalRef {
  goal_id: string;
  title: string;
}

export interface Goal {
  goal_id: string;
  title: string;
  description: string | null;
  description_content_type: 'plain' | 'markdown';
  parent_goal_id: string | null;
  status: GoalStatus;
  health: 'on_track' | 'at_risk' | 'off_track';
  target_date: string | null;
  due_date: string | null;
  weekly_budget_hours: number | null;
  mode: 'simple' | 'okr';
  achievement_type: 'percentage' | 'boolean' | 'metric' | 'auto_children';
  progress_pct: number | null;
  okr_progress_computed: boolean;
  metric_start: number | null;
  metric_target: number | null;
  metric_current: number | null;
  default_work_mode: 'planned' | 'reactive';
  children: Goal[];
  depth: number;
  ancestors?: GoalRef[];
  assignees?: { actor_id: string; display_name: string }[];
  teams?: { team_id: string; name: string }[];
  created_at: string;
  updated_at: string;
  closed_at: string | null;
}

export const MEASUREMENT_TYPES = ['percentage', 'numeric', 'currency', 'boolean', 'duration', 'count'] as const;
export type MeasurementType = (typeof MEASUREMENT_TYPES)[number];

export const MEASUREMENT_LABEL: Record<MeasurementType, string> = {
  percentage: 'Percentage',
  numeric: 'Numeric',
  currency: 'Currency',
  boolean: 'Done / Not done',
  duration: 'Duration',
  count: 'Count',
};

export interface KeyResult {
  key_result_id: string;
  title: string;
  measurement_type: MeasurementType;
  start_value: number | null;
  current_value: number | null;
  target_value: number | null;
  unit?: string;
  boolean_done: boolean;
}

export const GOAL_STATUS_TONE: Record<GoalStatus, 'moss' | 'lake' | 'berry'> = { active: 'moss', completed: 'lake', cancelled: 'berry' };

export const HEALTH_MARK: Record<Goal['health'], string> = {
  on_track: 'On track',
  at_risk: 'At risk — owner flagged this is slipping',
  off_track: 'Off track — owner flagged this needs change',
};

export const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);
