-- The operator console: passkeys, console sessions, its audit log, rate-limit violations, model usage and plans.

CREATE TABLE operator_passkeys (
  credential_id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  public_key BLOB NOT NULL,
  counter INTEGER NOT NULL DEFAULT 0,
  transports_json TEXT NOT NULL DEFAULT '[]',
  device_label TEXT NOT NULL,
  created_at TEXT NOT NULL,
  last_used_at TEXT
);
CREATE INDEX operator_passkeys_by_user ON operator_passkeys(user_id);

-- Single-use ceremony challenges; a row is deleted when it is used.
CREATE TABLE operator_passkey_challenges (
  challenge TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('register', 'authenticate')),
  expires_at TEXT NOT NULL
);
CREATE INDEX operator_passkey_challenges_by_expiry ON operator_passkey_challenges(expires_at);

-- Console sessions: only the token's hash is kept, bound to the user and the sign-in that made it.
CREATE TABLE operator_sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  family_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  ended_at TEXT
);
CREATE INDEX operator_sessions_by_user ON operator_sessions(user_id);

CREATE TABLE operator_audit_events (
  event_id INTEGER PRIMARY KEY,
  actor_user_id TEXT NOT NULL,
  actor_email TEXT NOT NULL,
  action TEXT NOT NULL,
  target_type TEXT,
  target_id TEXT,
  details_json TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL
);
CREATE INDEX operator_audit_events_by_time ON operator_audit_events(created_at DESC, event_id DESC);

-- One row per limit and subject that was refused; counts and last time grow while it is not cleared.
CREATE TABLE rate_limit_violations (
  violation_id INTEGER PRIMARY KEY,
  bucket TEXT NOT NULL,
  key TEXT NOT NULL,
  count INTEGER NOT NULL DEFAULT 1,
  first_at_ms INTEGER NOT NULL,
  last_at_ms INTEGER NOT NULL,
  cleared_at_ms INTEGER
);
CREATE UNIQUE INDEX rate_limit_violations_open ON rate_limit_violations(bucket, key) WHERE cleared_at_ms IS NULL;
CREATE INDEX rate_limit_violations_by_last ON rate_limit_violations(last_at_ms DESC);

-- Model calls summed per day, workspace, provider, model and feature.
CREATE TABLE model_usage_daily (
  day TEXT NOT NULL,
  workspace_id TEXT NOT NULL,
  provider TEXT NOT NULL,
  model TEXT NOT NULL,
  feature TEXT NOT NULL,
  calls INTEGER NOT NULL DEFAULT 0,
  input_tokens INTEGER NOT NULL DEFAULT 0,
  output_tokens INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (day, workspace_id, provider, model, feature)
) WITHOUT ROWID;

ALTER TABLE workspaces ADD COLUMN plan TEXT;
CREATE INDEX workspaces_by_created ON workspaces(created_at DESC, workspace_id);
CREATE INDEX workspaces_by_scheduled_deletion ON workspaces(scheduled_deletion_at) WHERE scheduled_deletion_at IS NOT NULL;
