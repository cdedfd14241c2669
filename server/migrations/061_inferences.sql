-- Guesses the server makes about a member's work, waiting for their verdict.

CREATE TABLE inferences (
  inference_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  inference_type TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  predicted_value_json TEXT NOT NULL,
  confidence REAL NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'confirmed', 'dismissed')),
  actual_value_json TEXT,
  created_at TEXT NOT NULL,
  resolved_at TEXT,
  UNIQUE (entity_type, entity_id, inference_type)
);
CREATE INDEX inferences_by_actor ON inferences(actor_id, status, created_at);

-- The session graph reads a workspace's recent sessions by start.
CREATE INDEX sessions_by_workspace_start ON sessions(workspace_id, started_at);
