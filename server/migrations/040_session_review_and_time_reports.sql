-- Review marks and correction stamps on sessions, and the indexes that time reports and the sessions listing read by.
ALTER TABLE sessions ADD COLUMN reviewed_at TEXT;
ALTER TABLE sessions ADD COLUMN review_note TEXT;
ALTER TABLE sessions ADD COLUMN time_edited_at TEXT;
ALTER TABLE sessions ADD COLUMN text_edited_at TEXT;
