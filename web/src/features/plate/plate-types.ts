/** The plate as the server answers it (snake-case records). */

export interface PlateRecord {
  plate_item_id: string;
  title: string;
  status: 'active' | 'done';
  position: number;
  entity_type: 'note' | 'task' | 'goal' | 'suggestion' | 'calendar_event';
  entity_id: string | null;
  plate_date: string;
  weight_min: number | null;
  original_weight_min?: number | null;
  weight_source?: string | null;
  worked_min?: number;
  pushed_count: number;
  linked_task_id?: string | null;
  linked_task_title?: string | null;
  linked_session_id?: string | null;
  has_live_session?: boolean;
  parked_by_session_id?: string | null;
  parked_resumes_at?: string | null;
  auto_resume?: boolean;
  event_starts_at?: string | null;
  event_ends_at?: string | null;
  goal_id?: string | null;
  goal_title?: string | null;
  project_id?: string | null;
  project_name?: string | null;
  source?: string;
  visibility?: 'normal' | 'busy';
  description?: string | null;
  attachment_count?: number;
  completed_at?: string | null;
  brought_forward_to?: string | null;
  parent_plate_item_id?: string | null;
  masked?: boolean;
}

export interface DayCapacity {
  available_min?: number | null;
  working_day_min?: number | null;
  working_hours_start?: string | null;
  working_hours_end?: string | null;
  timezone?: string | null;
  plate_capacity?: number;
}

export interface PlateDay {
  date: string;
  items: PlateRecord[];
}

export interface PlateReply {
  date?: string;
  today: PlateRecord[];
  capacity: DayCapacity;
  carry_forward: { pending_dates: string[] };
  future: PlateDay[];
  history: PlateDay[];
}

export type PlateResult =
  | { ok: true; plate_item_id: string; duplicate?: boolean }
  | { ok: false; reason: 'capacity_exceeded' }
  | { ok: false; reason: 'error'; message: string };

export interface AddBody {
  entity_type: PlateRecord['entity_type'];
  entity_id: string | null;
  title: string;
  plate_date?: string;
  source?: string;
  linked_session_id?: string;
  parent_plate_item_id?: string;
  override_limit?: boolean;
  goal_id?: string;
}

export const DEFAULT_PLATE_CAPACITY = 25;
