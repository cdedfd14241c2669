-- Profile, workspace and security settings, API tokens, two-factor sign-in, account merges and the audit trail.

-- Working hours become optional (new accounts still start at 09:00–17:00): null means "not set" and readers
-- fall back to their own defaults.
ALTER TABLE users ADD COLUMN working_hours_start_opt TEXT DEFAULT '09:00';
ALTER TABLE users ADD COLUMN working_hours_end_opt TEXT DEFAULT '17:00';
UPDATE users SET working_hours_start_opt = working_hours_start, working_hours_end_opt = working_hours_end;
ALTER TABLE users DROP COLUMN working_hours_start;
ALTER TABLE users DROP COLUMN working_hours_end;
ALTER TABLE users RENAME COLUMN working_hours_start_opt TO working_hours_start;
ALTER TABLE users RENAME COLUMN working_hours_end_opt TO working_hours_end;

ALTER TABLE users ADD COLUMN first_day_of_week INTEGER CHECK (first_day_of_week IN (1, 6, 7));
ALTER TABLE users ADD COLUMN show_activity_to_team INTEGER NOT NULL DEFAULT 1;
ALTER TABLE users ADD COLUMN default_session_visibility TEXT CHECK (default_session_visibility IN ('normal', 'busy'));
ALTER TABLE users ADD COLUMN working_days_json TEXT;
ALTER TABLE users ADD COLUMN avatar_background TEXT;

ALTER TABLE workspaces ADD COLUMN default_first_day_of_week INTEGER CHECK (default_first_day_of_week IN (1, 6, 7));
ALTER TABLE workspaces ADD COLUMN default_working_hours_start TEXT;
ALTER TABLE workspaces ADD COLUMN default_working_hours_end TEXT;
ALTER TABLE workspaces ADD COLUMN default_working_days_json TEXT;
ALTER TABLE workspaces ADD COLUMN show_session_in_activity INTEGER NOT NULL DEFAULT 1;
ALTER TABLE workspaces ADD COLUMN archived_at TEXT;
ALTER TABLE workspaces ADD COLUMN scheduled_deletion_at TEXT;
ALTER TABLE workspaces ADD COLUMN proactive_alerts_enabled INTEGER NOT NULL DEFAULT 1;
ALTER TABLE workspaces ADD COLUMN stalled_task_threshold_days INTEGER NOT NULL DEFAULT 3;
ALTER TABLE workspaces ADD COLUMN at_risk_buffer_days INTEGER NOT NULL DEFAULT 7;
ALTER TABLE workspaces ADD COLUMN reactive_ratio_warning_pct INTEGER NOT NULL DEFAULT 40;
ALTER TABLE workspaces ADD COLUMN estimation_drift_threshold_pct INTEGER NOT NULL DEFAULT 50;

-- A deactivated member keeps its row (and so its history); this says when access ended.
ALTER TABLE members ADD COLUMN deactivated_at TEXT;

-- When a sign-in last refreshed; shown on the security page.
ALTER TABLE token_families ADD COLUMN last_used_at TEXT;

-- Avatars and logos: sniffed image bytes, served by an unguessable id.
CREATE TABLE images (
  image_id TEXT PRIMARY KEY,
  content_type TEXT NOT NULL,
  bytes BLOB NOT NULL,
  created_at TEXT NOT NULL
);

-- Long-lived API tokens: each is a token family of its own (so revoking ends it at once); only the hash is kept.
CREATE TABLE api_tokens (
  token_id TEXT PRIMARY KEY,
  family_id TEXT NOT NULL UNIQUE REFERENCES token_families(family_id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  token_prefix TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  last_used_at TEXT,
  revoked_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX api_tokens_by_user ON api_tokens(user_id, created_at);

-- Two-factor with an authenticator app. `pending_secret` waits for its first code; `last_step` refuses replays.
CREATE TABLE user_mfa (
  user_id TEXT PRIMARY KEY REFERENCES users(user_id) ON DELETE CASCADE,
  secret TEXT,
  pending_secret TEXT,
  enabled_at TEXT,
  last_step INTEGER
);

CREATE TABLE mfa_recovery_codes (
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  used_at TEXT,
  PRIMARY KEY (user_id, code_hash)
);

-- A sign-in that passed its first factor and waits for the authenticator code.
CREATE TABLE mfa_challenges (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  actor_id TEXT,
  device_type TEXT NOT NULL,
  device_name TEXT,
  scope TEXT NOT NULL,
  failed_attempts INTEGER NOT NULL DEFAULT 0,
  expires_at TEXT NOT NULL,
  used_at TEXT,
  created_at TEXT NOT NULL
);

-- A merge waits for the code mailed to the secondary address.
CREATE TABLE account_merge_requests (
  request_id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  secondary_user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  failed_attempts INTEGER NOT NULL DEFAULT 0,
  expires_at TEXT NOT NULL,
  used_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX account_merge_requests_by_user ON account_merge_requests(user_id, created_at);

-- The workspace's audit trail, written in the same transaction as the change it records.
CREATE TABLE audit_events (
  audit_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL,
  actor_id TEXT,
  action TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT,
  changes_json TEXT,
  metadata_json TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX audit_events_by_time ON audit_events(workspace_id, created_at);
CREATE INDEX audit_events_by_entity_type ON audit_events(workspace_id, entity_type, created_at);
CREATE INDEX audit_events_by_actor ON audit_events(workspace_id, actor_id, created_at);
CREATE INDEX audit_events_by_action ON audit_events(workspace_id, action, created_at);
