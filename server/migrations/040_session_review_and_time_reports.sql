-- Review marks and correction stamps on sessions, and the indexes that time reports and the sessions listing read by.
ALTER TABLE sessions ADD COLUMN reviewed_at TEXT;
ALTER TABLE sessions ADD COLUMN review_note TEXT;
ALTER TABLE sessions ADD COLUMN time_edited_at TEXT;
ALTER TABLE sessions ADD COLUMN text_edited_at TEXT;
-- Sessions swallowed by another one's corrected times stay stored but drop out of lists and reports.
ALTER TABLE sessions ADD COLUMN archived_at TEXT;
CREATE INDEX sessions_by_actor_start ON sessions(actor_id, started_at);
