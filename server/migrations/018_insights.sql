-- Weekly summaries written from a member's sessions.
CREATE TABLE insights (
  insight_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  period_type TEXT NOT NULL,
  period_start TEXT NOT NULL,
  period_end TEXT NOT NULL,
  narrative TEXT NOT NULL,
  recommendations_json TEXT NOT NULL DEFAULT '[]',
  stats_json TEXT NOT NULL DEFAULT '{}',
  generated_at TEXT NOT NULL
);
CREATE INDEX insights_by_actor ON insights(actor_id, generated_at DESC);
