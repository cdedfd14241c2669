// The session record as the client reads it from the server, and the start sources that create one.

export type SessionState = 'active' | 'paused' | 'closed' | 'enriched';

export interface PauseRecord {
  pause_id: string;
  session_id: string;
  paused_at: string;
  resumed_at: string | null;
  reason: string | null;
}

export interface ResumeTarget {
  session_id: string;
  intent_text: string;
  resumes_at: string;
}

export interface SessionRecord {
  session_id: string;
  intent_text: string;
  state: SessionState;
  started_at: string;
  closed_at?: string | null;
  elapsed_seconds: number;
  pauses?: PauseRecord[];
  source?: string;
  origin_source?: string | null;
  origin_ref?: string | null;
  plate_item_id?: string | null;
  task_id?: string | null;
  task?: { title: string } | null;
  goal_id?: string | null;
  goal?: { goal_id: string; title: string } | null;
  project_id?: string | null;
  project?: { project_id: string; name: string } | null;
  goal_selection?: string | null;
  project_selection?: string | null;
  work_type?: 'intentional' | 'reactive' | null;
  work_mode_override?: string | null;
  visibility?: 'normal' | 'busy';
  user_tags?: string[];
  estimated_duration_min?: number | null;
  estimated_completion?: string | null;
  due_date?: string | null;
  closing_note?: string | null;
  description?: string | null;
  resume_target?: ResumeTarget | null;
}

export interface ClosedPrevious {
  plate_item_id: string | null;
  intent_text: string;
  worked_min: number;
}

export type StartReply = SessionRecord & { closed_previous?: ClosedPrevious | null };

export interface AppliedMetadata {
  projectName: string | null;
  goalTitle: string | null;
}
