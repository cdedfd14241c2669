-- Review marks and correction stamps on sessions.
ALTER TABLE sessions ADD COLUMN reviewed_at TEXT;
ALTER TABLE sessions ADD COLUMN review_note TEXT;
ALTER TABLE sessions ADD COLUMN time_edited_at TEXT;
ALTER TABLE sessions ADD COLUMN text_edited_at TEXT;
