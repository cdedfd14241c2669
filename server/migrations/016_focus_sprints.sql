-- Focus sprints: a countdown tied to a session or a plate item.
CREATE TABLE focus_sprints (
  focus_sprint_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  session_id TEXT,
  plate_item_id TEXT,
  planned_minutes INTEGER NOT NULL,
  auto_dnd INTEGER NOT NULL DEFAULT 1,
  started_at TEXT NOT NULL,
  ended_at TEXT,
  end_reason TEXT CHECK (end_reason IN ('completed', 'cancelled'))
);
CREATE INDEX focus_sprints_open_by_actor ON focus_sprints(actor_id, started_at) WHERE ended_at IS NULL;
