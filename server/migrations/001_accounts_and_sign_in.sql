-- Accounts, workspaces, membership and everything sign-in keeps. Times are ISO-8601 UTC text.

CREATE TABLE users (
  user_id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  timezone TEXT,
  locale TEXT,
  avatar_url TEXT,
  persona TEXT,
  plate_capacity INTEGER NOT NULL DEFAULT 25,
  working_hours_start TEXT NOT NULL DEFAULT '09:00',
  working_hours_end TEXT NOT NULL DEFAULT '17:00',
  last_workspace_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE workspaces (
  workspace_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  slug TEXT NOT NULL UNIQUE,
  logo_url TEXT,
  logo_background TEXT,
  preferred_locale TEXT,
  default_timezone TEXT,
  default_session_visibility TEXT NOT NULL DEFAULT 'normal',
  min_session_visibility TEXT,
  profile_json TEXT NOT NULL DEFAULT '{}',
  onboarding_dismissed INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

-- Slugs a workspace had before; old links resolve to the current slug.
CREATE TABLE workspace_previous_slugs (
  slug TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  replaced_at TEXT NOT NULL
);

-- An actor is one user's membership in one workspace.
CREATE TABLE members (
  actor_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('owner', 'admin', 'member', 'agent')),
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  UNIQUE (workspace_id, user_id)
);
CREATE INDEX members_by_user ON members(user_id);

CREATE TABLE onboarding_steps (
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  step TEXT NOT NULL,
  completed_at TEXT NOT NULL,
  PRIMARY KEY (workspace_id, step)
);

-- One row per requested sign-in e-mail: a six-digit code and a magic-link token, both hashed.
CREATE TABLE sign_in_challenges (
  challenge_id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  magic_token_hash TEXT NOT NULL UNIQUE,
  code_expires_at TEXT NOT NULL,
  magic_expires_at TEXT NOT NULL,
  failed_attempts INTEGER NOT NULL DEFAULT 0,
  used_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX sign_in_challenges_by_email ON sign_in_challenges(email, created_at);

-- Refresh tokens of one sign-in form a family; reusing a rotated token revokes the whole family.
CREATE TABLE token_families (
  family_id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  workspace_id TEXT,
  actor_id TEXT,
  device_type TEXT NOT NULL,
  device_name TEXT,
  scope TEXT NOT NULL DEFAULT 'workspace',
  revoked_at TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  family_id TEXT NOT NULL REFERENCES token_families(family_id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL,
  rotated_at TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  family_id TEXT NOT NULL REFERENCES token_families(family_id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL
);
CREATE INDEX access_tokens_by_family ON access_tokens(family_id);
CREATE INDEX refresh_tokens_by_family ON refresh_tokens(family_id);

-- One-time codes: web, desktop and command-line hand-offs, and workspace selection.
CREATE TABLE one_time_codes (
  code_hash TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('web', 'desktop', 'cli', 'workspace_selection')),
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  workspace_id TEXT,
  scope TEXT,
  expires_at TEXT NOT NULL,
  used_at TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE invites (
  invite_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  invitee_name TEXT,
  role TEXT NOT NULL CHECK (role IN ('admin', 'member', 'agent')),
  token_hash TEXT NOT NULL UNIQUE,
  invited_by_actor_id TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  accepted_at TEXT,
  resend_requested_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX invites_by_email ON invites(email, created_at);

-- Mail delivered locally when no SMTP server is configured.
CREATE TABLE outbox (
  message_id TEXT PRIMARY KEY,
  to_email TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX outbox_by_recipient ON outbox(to_email, created_at);

CREATE TABLE sign_up_attributions (
  user_id TEXT PRIMARY KEY REFERENCES users(user_id) ON DELETE CASCADE,
  record_json TEXT NOT NULL,
  created_at TEXT NOT NULL
);
