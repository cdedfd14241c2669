-- How many days a workspace keeps individual sessions; older ones are folded into daily numbers.
ALTER TABLE workspaces ADD COLUMN retention_days INTEGER NOT NULL DEFAULT 3650;

-- The daily numbers of sessions older than the retention window: per actor and local day, with the keys and sums
-- the summary groups by. Several rows may share one key (each compaction batch adds its own); readers sum them.
-- Departments follow from the actor, clients are not recorded on sessions here.
CREATE TABLE session_day_aggregates (
  aggregate_id INTEGER PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  day TEXT NOT NULL,
  day_start TEXT NOT NULL,
  goal_id TEXT,
  project_id TEXT,
  intentional INTEGER NOT NULL,
  inferred INTEGER NOT NULL,
  minutes INTEGER NOT NULL,
  session_count INTEGER NOT NULL,
  billable_minutes INTEGER NOT NULL,
  cost_rate_minutes INTEGER,
  bill_rate_minutes INTEGER,
  rate_currency TEXT
);
CREATE INDEX session_day_aggregates_by_workspace ON session_day_aggregates(workspace_id, day_start);
CREATE INDEX session_day_aggregates_by_actor ON session_day_aggregates(actor_id, day_start);
