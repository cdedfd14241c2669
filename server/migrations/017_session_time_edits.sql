-- Manual time edits: the reason given at the last edit, and sessions archived because an edit covered them.
ALTER TABLE sessions ADD COLUMN last_edit_reason TEXT;
ALTER TABLE sessions ADD COLUMN archived_at TEXT;
CREATE INDEX sessions_by_actor_start ON sessions(actor_id, started_at) WHERE archived_at IS NULL;
