-- First-run hints a user dismissed (for example the home page's calendar nudge), with when.
CREATE TABLE user_dismissed_hints (
  user_id TEXT NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,
  hint TEXT NOT NULL,
  dismissed_at TEXT NOT NULL,
  PRIMARY KEY (user_id, hint)
) WITHOUT ROWID;
