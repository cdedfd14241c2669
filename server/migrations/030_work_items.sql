-- Goals, projects and tasks in full: their planning fields, teams with work types, clients, key results,
-- goal links, task relationships, needed skills and the task activity log.

ALTER TABLE tasks ADD COLUMN human_number INTEGER;
ALTER TABLE tasks ADD COLUMN description TEXT;
ALTER TABLE tasks ADD COLUMN description_content_type TEXT NOT NULL DEFAULT 'markdown';
ALTER TABLE tasks ADD COLUMN target_date TEXT;
ALTER TABLE tasks ADD COLUMN team_id TEXT;
ALTER TABLE tasks ADD COLUMN work_type_id TEXT;
ALTER TABLE tasks ADD COLUMN parent_task_id TEXT;
ALTER TABLE tasks ADD COLUMN origin_source TEXT;
ALTER TABLE tasks ADD COLUMN origin_ref TEXT;
ALTER TABLE tasks ADD COLUMN origin_url TEXT;
ALTER TABLE tasks ADD COLUMN completed_at TEXT;

-- Existing tasks get their readable numbers in creation order, per workspace.
UPDATE tasks SET human_number = (
  SELECT COUNT(*) FROM tasks earlier
  WHERE earlier.workspace_id = tasks.workspace_id
    AND (earlier.created_at < tasks.created_at OR (earlier.created_at = tasks.created_at AND earlier.task_id <= tasks.task_id))
);

CREATE UNIQUE INDEX tasks_by_human_number ON tasks(workspace_id, human_number);
CREATE INDEX tasks_by_created ON tasks(workspace_id, created_at);
CREATE INDEX tasks_by_parent ON tasks(parent_task_id);

CREATE TABLE teams (
  team_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  prefix TEXT,
  parent_team_id TEXT REFERENCES teams(team_id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX teams_by_workspace ON teams(workspace_id, name);

CREATE TABLE team_members (
  team_id TEXT NOT NULL REFERENCES teams(team_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  PRIMARY KEY (team_id, actor_id)
);

CREATE TABLE work_types (
  work_type_id TEXT PRIMARY KEY,
  team_id TEXT NOT NULL REFERENCES teams(team_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0,
  position INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX work_types_by_team ON work_types(team_id, position);

-- Clients (created with the workspace set-up) are listed by name.
CREATE INDEX clients_by_workspace_name ON clients(workspace_id, name);

ALTER TABLE projects ADD COLUMN description TEXT;
ALTER TABLE projects ADD COLUMN description_content_type TEXT NOT NULL DEFAULT 'plain';
ALTER TABLE projects ADD COLUMN billable INTEGER NOT NULL DEFAULT 0;
ALTER TABLE projects ADD COLUMN due_date TEXT;
ALTER TABLE projects ADD COLUMN target_date TEXT;
ALTER TABLE projects ADD COLUMN origin_source TEXT;
ALTER TABLE projects ADD COLUMN origin_url TEXT;

ALTER TABLE goals ADD COLUMN description TEXT;
ALTER TABLE goals ADD COLUMN description_content_type TEXT NOT NULL DEFAULT 'plain';
ALTER TABLE goals ADD COLUMN health TEXT NOT NULL DEFAULT 'on_track';
ALTER TABLE goals ADD COLUMN target_date TEXT;
ALTER TABLE goals ADD COLUMN due_date TEXT;
ALTER TABLE goals ADD COLUMN weekly_budget_hours REAL;
ALTER TABLE goals ADD COLUMN mode TEXT NOT NULL DEFAULT 'simple';
ALTER TABLE goals ADD COLUMN achievement_type TEXT NOT NULL DEFAULT 'percentage';
ALTER TABLE goals ADD COLUMN progress_pct INTEGER;
ALTER TABLE goals ADD COLUMN metric_start REAL;
ALTER TABLE goals ADD COLUMN metric_target REAL;
ALTER TABLE goals ADD COLUMN metric_current REAL;
ALTER TABLE goals ADD COLUMN default_work_mode TEXT NOT NULL DEFAULT 'planned';
ALTER TABLE goals ADD COLUMN closed_at TEXT;
-- A goal merged into another is archived: hidden from lists, never deleted.
ALTER TABLE goals ADD COLUMN archived_at TEXT;
ALTER TABLE goals ADD COLUMN merged_into_goal_id TEXT;

CREATE TABLE key_results (
  key_result_id TEXT PRIMARY KEY,
  goal_id TEXT NOT NULL REFERENCES goals(goal_id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  measurement_type TEXT NOT NULL CHECK (measurement_type IN ('percentage', 'numeric', 'currency', 'boolean', 'duration', 'count')),
  start_value REAL,
  current_value REAL,
  target_value REAL,
  unit TEXT,
  boolean_done INTEGER NOT NULL DEFAULT 0,
  position INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX key_results_by_goal ON key_results(goal_id, position);

CREATE TABLE goal_projects (
  goal_id TEXT NOT NULL REFERENCES goals(goal_id) ON DELETE CASCADE,
  project_id TEXT NOT NULL REFERENCES projects(project_id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  PRIMARY KEY (goal_id, project_id)
);
CREATE INDEX goal_projects_by_project ON goal_projects(project_id);

CREATE TABLE goal_teams (
  goal_id TEXT NOT NULL REFERENCES goals(goal_id) ON DELETE CASCADE,
  team_id TEXT NOT NULL REFERENCES teams(team_id) ON DELETE CASCADE,
  PRIMARY KEY (goal_id, team_id)
);

CREATE TABLE goal_assignees (
  goal_id TEXT NOT NULL REFERENCES goals(goal_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  PRIMARY KEY (goal_id, actor_id)
);

CREATE TABLE task_relationships (
  task_relationship_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  relationship_type TEXT NOT NULL CHECK (relationship_type IN ('blocks', 'depends_on', 'related_to', 'duplicates', 'clones')),
  source_task_id TEXT NOT NULL REFERENCES tasks(task_id) ON DELETE CASCADE,
  target_task_id TEXT NOT NULL REFERENCES tasks(task_id) ON DELETE CASCADE,
  note TEXT,
  created_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (source_task_id, target_task_id, relationship_type)
);
CREATE INDEX task_relationships_by_workspace ON task_relationships(workspace_id);
CREATE INDEX task_relationships_by_target ON task_relationships(target_task_id);

CREATE TABLE task_activity (
  audit_id TEXT PRIMARY KEY,
  task_id TEXT NOT NULL,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT,
  action TEXT NOT NULL,
  metadata_json TEXT NOT NULL DEFAULT '{}',
  changes_json TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX task_activity_by_task ON task_activity(task_id, created_at);
