-- Work sessions with their pauses, the daily plate, and the goals, projects and tasks they point at.

CREATE TABLE goals (
  goal_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  parent_goal_id TEXT,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'completed', 'cancelled')),
  created_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX goals_by_workspace ON goals(workspace_id, status);

CREATE TABLE projects (
  project_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  color TEXT,
  default_work_mode TEXT NOT NULL DEFAULT 'planned' CHECK (default_work_mode IN ('planned', 'reactive')),
  archived INTEGER NOT NULL DEFAULT 0,
  created_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX projects_by_workspace ON projects(workspace_id, archived);

CREATE TABLE tasks (
  task_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'in_progress', 'done', 'cancelled')),
  project_id TEXT,
  goal_id TEXT,
  assignee_id TEXT,
  due_date TEXT,
  estimated_duration_min INTEGER,
  created_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX tasks_by_workspace ON tasks(workspace_id, status, updated_at);

CREATE TABLE sessions (
  session_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  intent_text TEXT NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('active', 'paused', 'closed', 'enriched')),
  started_at TEXT NOT NULL,
  closed_at TEXT,
  source TEXT NOT NULL DEFAULT 'timer',
  origin_source TEXT,
  origin_ref TEXT,
  origin_session_id TEXT,
  plate_item_id TEXT,
  task_id TEXT,
  goal_id TEXT,
  project_id TEXT,
  goal_selection TEXT,
  project_selection TEXT,
  goal_inferred_at TEXT,
  project_inferred_at TEXT,
  work_mode_override TEXT CHECK (work_mode_override IN ('planned', 'reactive')),
  visibility TEXT NOT NULL DEFAULT 'normal' CHECK (visibility IN ('normal', 'busy')),
  user_tags_json TEXT NOT NULL DEFAULT '[]',
  estimated_duration_min INTEGER,
  estimated_completion TEXT,
  due_date TEXT,
  closing_note TEXT,
  description TEXT,
  actual_duration_min INTEGER,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX sessions_by_actor ON sessions(actor_id, state, started_at);
-- At most one running or paused session per actor.
CREATE UNIQUE INDEX sessions_one_current_per_actor ON sessions(actor_id) WHERE state IN ('active', 'paused');

CREATE TABLE session_pauses (
  pause_id TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(session_id) ON DELETE CASCADE,
  paused_at TEXT NOT NULL,
  resumed_at TEXT,
  reason TEXT
);
CREATE INDEX session_pauses_by_session ON session_pauses(session_id, paused_at);

CREATE TABLE plate_items (
  plate_item_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  plate_date TEXT NOT NULL,
  title TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'done')),
  position INTEGER NOT NULL,
  entity_type TEXT NOT NULL CHECK (entity_type IN ('note', 'task', 'goal', 'suggestion', 'calendar_event')),
  entity_id TEXT,
  source TEXT NOT NULL DEFAULT 'manual',
  weight_min INTEGER,
  original_weight_min INTEGER,
  weight_source TEXT,
  linked_task_id TEXT,
  linked_session_id TEXT,
  parent_plate_item_id TEXT,
  auto_resume INTEGER NOT NULL DEFAULT 1,
  goal_id TEXT,
  project_id TEXT,
  visibility TEXT NOT NULL DEFAULT 'normal' CHECK (visibility IN ('normal', 'busy')),
  description TEXT,
  completed_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX plate_items_by_day ON plate_items(actor_id, plate_date, position);

-- The latest activity beat of each actor.
CREATE TABLE presence (
  actor_id TEXT PRIMARY KEY REFERENCES members(actor_id) ON DELETE CASCADE,
  status TEXT NOT NULL CHECK (status IN ('active', 'idle')),
  source TEXT NOT NULL,
  beat_at TEXT NOT NULL
);
