-- Rate cards put money on tracked time; each closed session carries the rate stamped on it when it was written.
CREATE TABLE rate_cards (
  rate_card_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT,
  project_id TEXT,
  client_id TEXT,
  team_id TEXT,
  currency TEXT NOT NULL,
  cost_rate_minor INTEGER,
  bill_rate_minor INTEGER,
  effective_from TEXT NOT NULL,
  effective_to TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX rate_cards_by_workspace ON rate_cards(workspace_id, effective_from);

-- The stamp: per-hour rates in minor units and their currency, frozen when the entry is written.
ALTER TABLE sessions ADD COLUMN rate_card_id TEXT;
ALTER TABLE sessions ADD COLUMN cost_rate_minor INTEGER;
ALTER TABLE sessions ADD COLUMN bill_rate_minor INTEGER;
ALTER TABLE sessions ADD COLUMN rate_currency TEXT;
ALTER TABLE sessions ADD COLUMN rated_at TEXT;
-- Entries still waiting for a rate (a back-dated card may price them).
CREATE INDEX sessions_unrated ON sessions(workspace_id, started_at) WHERE rated_at IS NULL AND state IN ('closed', 'enriched');
