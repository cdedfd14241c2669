// The session page's readings of a record and the edit dialog's request.
import { formatMinutes } from '../../core/dates/duration-format';

export interface SessionDetail {
  session_id: string;
  intent_text: string;
  state: string;
  source?: string;
  origin_source?: string | null;
  started_at: string;
  closed_at?: string | null;
  elapsed_seconds: number;
  goal_id?: string | null;
  project_id?: string | null;
  task_id?: string | null;
  goal?: { goal_id: string; title: string } | null;
  project?: { project_id: string; name: string } | null;
  task?: { task_id?: string; title: string } | null;
  goal_selection?: string | null;
  project_selection?: string | null;
  work_type?: string | null;
  work_mode_override?: string | null;
  visibility?: 'normal' | 'busy';
  is_own_session?: boolean;
  masked?: boolean;
  time_edited_at?: string | null;
  text_edited_at?: string | null;
  cost_usd?: number;
  description?: string | null;
  closing_note?: string | null;
  user_tags?: string[];
  inferred_tags?: string[];
  estimated_duration_min?: number | null;
  estimated_completion?: string | null;
  due_date?: string | null;
  time_entries?: { entry_id?: string; started_at: string; ended_at: string | null }[];
  pauses?: { pause_id: string; paused_at: string; resumed_at: string | null; reason: string | null }[];
}

export const ORIGIN_LABELS: Record<string, string> = {
  google_calendar: 'Google Calendar',
  outlook_calendar: 'Outlook Calendar',
  github: 'GitHub',
};

/** "planned" when the session counts as intentional work, else "reactive". */
export function workModeOf(session: SessionDetail): 'planned' | 'reactive' {
  const type = session.work_type ?? (session.goal_id ? 'intentional' : 'reactive');
  return type === 'intentional' ? 'planned' : 'reactive';
}

/** Seconds as "<1m" (1–59 s), else whole minutes read the usual way. */
export function formatSeconds(seconds: number): string {
  if (seconds > 0 && seconds < 60) return '<1m';
  return formatMinutes(seconds / 60);
}

/** "Working time": tracked seconds, else the span of a closed session, else "In progress". */
export function workingTime(session: SessionDetail): string {
  if (session.elapsed_seconds > 0) return formatSeconds(session.elapsed_seconds);
  if (session.closed_at) return formatSeconds(Math.max(0, (Date.parse(session.closed_at) - Date.parse(session.started_at)) / 1000));
  return 'In progress';
}

/** A time entry's length: "running", "0m", "<1m" or rounded minutes. */
export function entryLength(entry: { started_at: string; ended_at: string | null }): string {
  if (!entry.ended_at) return 'running';
  const ms = Date.parse(entry.ended_at) - Date.parse(entry.started_at);
  if (ms <= 0) return '0m';
  if (ms < 60_000) return '<1m';
  return `${Math.round(ms / 60_000)}m`;
}

export const NOT_DECIDED = '@unset';

export interface EditForm {
  goal: string;
  project: string;
  tags: string;
  estimate: string;
  targetCompletion: string;
  hardDeadline: string;
  closingNote: string;
}

/** The form as filled from the record: an id, '' for "none" chosen on purpose, or the not-decided marker. */
export function formFrom(session: SessionDetail): EditForm {
  const choice = (id: string | null | undefined, selection: string | null | undefined) => id ?? (selection === 'none' ? '' : NOT_DECIDED);
  return {
    goal: choice(session.goal_id, session.goal_selection),
    project: choice(session.project_id, session.project_selection),
    tags: (session.user_tags ?? []).join(', '),
    estimate: session.estimated_duration_min ? String(session.estimated_duration_min) : '',
    targetCompletion: session.estimated_completion ?? '',
    hardDeadline: session.due_date ? session.due_date.slice(0, 10) : '',
    closingNote: session.closing_note ?? '',
  };
}

/** The end of a local day, 23:59:59, as an ISO instant. */
export function endOfLocalDay(date: string): string {
  const [year, month, day] = date.split('-').map(Number);
  return new Date(year!, month! - 1, day!, 23, 59, 59).toISOString();
}

/** PATCH /sessions/{id} for the edit dialog. */
export function editRequest(form: EditForm) {
  const estimate = Number.parseInt(form.estimate, 10);
  const pick = (value: string) => (value === NOT_DECIDED || value === '' ? null : value);
  return {
    goal_id: pick(form.goal),
    goal_none: form.goal === '',
    project_id: pick(form.project),
    project_none: form.project === '',
    user_tags: form.tags.split(',').map((tag) => tag.trim()).filter(Boolean),
    estimated_duration_min: Number.isFinite(estimate) && estimate >= 1 ? estimate : null,
    estimated_completion: form.targetCompletion || null,
    due_date: form.hardDeadline ? endOfLocalDay(form.hardDeadline) : null,
    closing_note: form.closingNote.trim() || null,
  };
}
