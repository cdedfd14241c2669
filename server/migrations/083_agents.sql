-- Agents are members with the role "agent"; their API tokens are token families like any sign-in.
CREATE TABLE agents (
  actor_id TEXT PRIMARY KEY REFERENCES members(actor_id) ON DELETE CASCADE,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  agent_slug TEXT NOT NULL,
  budget_micros_monthly INTEGER,
  created_at TEXT NOT NULL,
  UNIQUE (workspace_id, agent_slug)
);

-- Model tokens an agent spent, as it reported them; cost in millionths of a US dollar.
CREATE TABLE agent_usage (
  usage_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  model TEXT NOT NULL,
  input_tokens INTEGER NOT NULL DEFAULT 0,
  output_tokens INTEGER NOT NULL DEFAULT 0,
  cache_read_tokens INTEGER NOT NULL DEFAULT 0,
  cache_write_tokens INTEGER NOT NULL DEFAULT 0,
  cost_micros INTEGER NOT NULL DEFAULT 0,
  occurred_at TEXT NOT NULL
);
CREATE INDEX agent_usage_by_workspace ON agent_usage(workspace_id, occurred_at);
CREATE INDEX agent_usage_by_actor ON agent_usage(actor_id, occurred_at);

ALTER TABLE workspaces ADD COLUMN agent_budget_micros_monthly INTEGER;

-- One row per budget crossed in a month: admins hear of each crossing once.
CREATE TABLE agent_budget_alerts (
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  budget_key TEXT NOT NULL,
  month TEXT NOT NULL,
  notified_at TEXT NOT NULL,
  PRIMARY KEY (workspace_id, budget_key, month)
);

-- Deactivating an agent revokes every token of its actor at once.
CREATE INDEX token_families_by_actor ON token_families(actor_id);
