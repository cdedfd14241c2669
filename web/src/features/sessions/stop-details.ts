// What the stop dialog reads from the closed session and what its "Save details" sends.
import type { SessionRecord } from './session-types';

export type WorkMode = 'planned' | 'reactive';

export const NOTE_MAX_LENGTH = 1000;

/** "planned" for intentional work (a session with a goal is intentional unless the server says otherwise). */
export function initialWorkMode(session: Pick<SessionRecord, 'work_type' | 'goal_id'>): WorkMode {
  const workType = session.work_type ?? (session.goal_id ? 'intentional' : 'reactive');
  return workType === 'intentional' ? 'planned' : 'reactive';
}

export interface StopDetailsForm {
  note: string;
  goalTouched: boolean;
  goalId: string;
  projectTouched: boolean;
  projectId: string;
  tags: string;
  estimate: string;
  targetCompletion: string;
  workMode: WorkMode;
}

export function emptyStopDetails(workMode: WorkMode): StopDetailsForm {
  return {
    note: '',
    goalTouched: false,
    goalId: '',
    projectTouched: false,
    projectId: '',
    tags: '',
    estimate: '',
    targetCompletion: '',
    workMode,
  };
}

export type StopDetailsPatch = Partial<{
  closing_note: string;
  goal_id: string | null;
  project_id: string | null;
  user_tags: string[];
  estimated_duration_min: number;
  estimated_completion: string;
  work_mode: WorkMode;
}>;

/** Only what the user gave: an untouched select, a blank field or an unchanged work mode sends nothing. */
export function buildStopDetailsPatch(form: StopDetailsForm, initialMode: WorkMode): StopDetailsPatch {
  const patch: StopDetailsPatch = {};
  const note = form.note.trim();
  if (note) patch.closing_note = note;
  if (form.goalTouched) patch.goal_id = form.goalId || null;
  if (form.projectTouched) patch.project_id = form.projectId || null;
  const tags = form.tags
    .split(',')
    .map((tag) => tag.trim())
    .filter(Boolean);
  if (tags.length) patch.user_tags = tags;
  const estimate = Number.parseInt(form.estimate, 10);
  if (Number.isFinite(estimate) && estimate >= 1) patch.estimated_duration_min = estimate;
  if (form.targetCompletion) patch.estimated_completion = form.targetCompletion;
  if (form.workMode !== initialMode) patch.work_mode = form.workMode;
  return patch;
}
