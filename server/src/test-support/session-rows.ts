import type { Db } from '../infra/database.js';

let counter = 0;

export interface SessionSeed {
  actor_id: string;
  workspace_id: string;
  started_at: string;
  closed_at?: string | null;
  intent_text?: string;
  state?: string;
  actual_duration_min?: number | null;
  goal_id?: string | null;
  goal_selection?: string | null;
  goal_inferred_at?: string | null;
  project_id?: string | null;
  project_selection?: string | null;
  work_mode_override?: string | null;
  user_tags?: string[];
  estimated_duration_min?: number | null;
  plate_item_id?: string | null;
  task_id?: string | null;
  visibility?: string;
}

/** Writes a session row straight into the database, for fixtures whose times lie in the past. */
export function insertSession(db: Db, seed: SessionSeed): string {
  counter += 1;
  const sessionId = `ses_seed_${String(counter).padStart(6, '0')}`;
  const closedAt = seed.closed_at === undefined ? seed.started_at : seed.closed_at;
  const actual = seed.actual_duration_min !== undefined
    ? seed.actual_duration_min
    : closedAt ? Math.round((Date.parse(closedAt) - Date.parse(seed.started_at)) / 60_000) : null;
  db.prepare(
    `INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, goal_id, goal_selection, goal_inferred_at,
       project_id, project_selection, work_mode_override, user_tags_json, estimated_duration_min, plate_item_id, task_id, visibility, actual_duration_min, created_at, updated_at)
     VALUES (@session_id, @workspace_id, @actor_id, @intent_text, @state, @started_at, @closed_at, @goal_id, @goal_selection, @goal_inferred_at,
       @project_id, @project_selection, @work_mode_override, @user_tags_json, @estimated_duration_min, @plate_item_id, @task_id, @visibility, @actual, @started_at, @started_at)`,
  ).run({
    session_id: sessionId,
    workspace_id: seed.workspace_id,
    actor_id: seed.actor_id,
    intent_text: seed.intent_text ?? 'Seeded work',
    state: seed.state ?? (closedAt ? 'closed' : 'active'),
    started_at: seed.started_at,
    closed_at: closedAt,
    goal_id: seed.goal_id ?? null,
    goal_selection: seed.goal_selection ?? null,
    goal_inferred_at: seed.goal_inferred_at ?? null,
    project_id: seed.project_id ?? null,
    project_selection: seed.project_selection ?? null,
    work_mode_override: seed.work_mode_override ?? null,
    user_tags_json: JSON.stringify(seed.user_tags ?? []),
    estimated_duration_min: seed.estimated_duration_min ?? null,
    plate_item_id: seed.plate_item_id ?? null,
    task_id: seed.task_id ?? null,
    visibility: seed.visibility ?? 'normal',
    actual,
  });
  return sessionId;
}
