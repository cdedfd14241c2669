import { emptiedExcept } from '../../infra/masking.js';
import type { GoalsRepository } from '../work-items/goals-repository.js';
import type { ProjectsRepository } from '../work-items/projects-repository.js';
import type { TasksRepository } from '../work-items/tasks-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { elapsedSeconds, timeEntries } from './session-time.js';
import type { SessionRow, SessionsRepository } from './sessions-repository.js';

/** What a session's record reads besides the session: its pauses and the titles of what it is linked to. */
export interface SessionRecordReaders {
  sessions: Pick<SessionsRepository, 'pausesOf'>;
  goals: Pick<GoalsRepository, 'find'>;
  projects: Pick<ProjectsRepository, 'find'>;
  tasks: Pick<TasksRepository, 'find'>;
}

/** A session as the API answers it to `viewer` at `now` (epoch ms); a teammate's private session is masked. */
export function sessionRecord(deps: SessionRecordReaders, session: SessionRow, viewer: MemberRow, now: number) {
  const { goals, projects, tasks, sessions } = deps;
  const pauses = sessions.pausesOf(session.session_id);
  const own = session.actor_id === viewer.actor_id;
  // A teammate sees only the time of a session marked busy.
  const masked = !own && session.visibility === 'busy';
  const goal = session.goal_id ? goals.find(session.workspace_id, session.goal_id) : null;
  const project = session.project_id ? projects.find(session.workspace_id, session.project_id) : null;
  const task = session.task_id ? tasks.find(session.workspace_id, session.task_id) : null;
  const workType = session.work_mode_override
    ? session.work_mode_override === 'planned' ? 'intentional' : 'reactive'
    : session.goal_id ? 'intentional' : 'reactive';
  const full = {
    session_id: session.session_id,
    actor_id: session.actor_id,
    intent_text: session.intent_text,
    state: session.state,
    started_at: session.started_at,
    closed_at: session.closed_at,
    elapsed_seconds: elapsedSeconds(session, pauses, now),
    pauses: pauses.map(({ pause_id, session_id, paused_at, resumed_at, reason }) => ({ pause_id, session_id, paused_at, resumed_at, reason })),
    time_entries: timeEntries(session, pauses, now),
    source: session.source,
    origin_source: session.origin_source,
    origin_ref: session.origin_ref,
    origin_session_id: session.origin_session_id,
    plate_item_id: session.plate_item_id,
    task_id: session.task_id,
    task: task ? { task_id: task.task_id, title: task.title } : null,
    goal_id: session.goal_id,
    goal: goal ? { goal_id: goal.goal_id, title: goal.title } : null,
    project_id: session.project_id,
    project: project ? { project_id: project.project_id, name: project.name } : null,
    goal_selection: session.goal_selection,
    project_selection: session.project_selection,
    goal_inferred_at: session.goal_inferred_at,
    project_inferred_at: session.project_inferred_at,
    work_type: workType,
    work_mode_override: session.work_mode_override,
    visibility: session.visibility,
    user_tags: JSON.parse(session.user_tags_json) as string[],
    inferred_tags: [] as string[],
    estimated_duration_min: session.estimated_duration_min,
    estimated_completion: session.estimated_completion,
    due_date: session.due_date,
    closing_note: session.closing_note,
    description: session.description,
    last_edit_reason: session.last_edit_reason ?? null,
    resume_target: null,
    actual_duration_min: session.actual_duration_min,
    time_edited_at: session.time_edited_at ?? null,
    text_edited_at: session.text_edited_at ?? null,
    reviewed_at: session.reviewed_at ?? null,
    review_note: session.review_note ?? null,
    is_own_session: own,
    masked,
    cost_usd: 0,
    created_at: session.created_at,
    updated_at: session.updated_at,
  };
  return masked ? maskedSession(full) : full;
}

/** What a teammate may see of a private session: who, when and for how long; every other member is emptied. */
const MASKED_SESSION_KEEPS = [
  'session_id', 'actor_id', 'state', 'started_at', 'closed_at', 'elapsed_seconds', 'pauses', 'time_entries', 'actual_duration_min',
  'visibility', 'is_own_session', 'masked', 'created_at', 'updated_at',
] as const;

function maskedSession<T extends Record<string, unknown>>(full: T): T {
  const masked = emptiedExcept(full, MASKED_SESSION_KEEPS);
  const pauses = full.pauses as { pause_id: string; session_id: string; paused_at: string; resumed_at: string | null }[];
  masked.intent_text = 'Busy';
  masked.pauses = pauses.map(({ pause_id, session_id, paused_at, resumed_at }) => ({ pause_id, session_id, paused_at, resumed_at, reason: null }));
  return masked as T;
}
