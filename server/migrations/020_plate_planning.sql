-- Plate items on hold behind a meeting, calendar times, the day a past item was brought forward to, and the
-- workspace's intended use (personal, team, freelance) with clients for freelance work.
ALTER TABLE plate_items ADD COLUMN parked_by_session_id TEXT;
ALTER TABLE plate_items ADD COLUMN parked_resumes_at TEXT;
ALTER TABLE plate_items ADD COLUMN event_starts_at TEXT;
ALTER TABLE plate_items ADD COLUMN event_ends_at TEXT;
ALTER TABLE plate_items ADD COLUMN brought_forward_to TEXT;

ALTER TABLE workspaces ADD COLUMN intent TEXT CHECK (intent IN ('personal', 'team', 'freelance'));

CREATE TABLE clients (
  client_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX clients_by_workspace ON clients(workspace_id);
ALTER TABLE projects ADD COLUMN client_id TEXT REFERENCES clients(client_id) ON DELETE SET NULL;

-- The day views: a person's closed sessions by end, and finished plate items by completion.
CREATE INDEX sessions_closed_by_actor ON sessions(actor_id, closed_at) WHERE closed_at IS NOT NULL;
CREATE INDEX plate_items_done_by_actor ON plate_items(actor_id, completed_at) WHERE status = 'done';
