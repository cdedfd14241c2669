-- Tags become the workspace's vocabulary: a tag can be created before any session writes it, and deleting
-- one hides it from lists and completions while the sessions that wrote it keep their text. A session that
-- writes a deleted tag again brings it back, counted with its earlier uses.
ALTER TABLE tags ADD COLUMN created_at TEXT;
ALTER TABLE tags ADD COLUMN created_by_actor_id TEXT;
ALTER TABLE tags ADD COLUMN deleted_at TEXT;
UPDATE tags SET created_at = last_used_at;

-- The tags page and completions list the most used first.
CREATE INDEX tags_by_workspace_use ON tags(workspace_id, use_count DESC, name);

DROP TRIGGER tags_from_new_session;
DROP TRIGGER tags_from_changed_session;
CREATE TRIGGER tags_from_new_session AFTER INSERT ON sessions WHEN new.user_tags_json <> '[]' BEGIN
  INSERT INTO tags (tag_id, workspace_id, name, use_count, last_used_at, created_at)
  SELECT 'tag_' || lower(hex(randomblob(12))), new.workspace_id, value, 1, new.started_at, new.started_at FROM json_each(new.user_tags_json) WHERE true
  ON CONFLICT (workspace_id, name) DO UPDATE SET use_count = use_count + 1, last_used_at = excluded.last_used_at, deleted_at = NULL;
END;
CREATE TRIGGER tags_from_changed_session AFTER UPDATE OF user_tags_json ON sessions WHEN new.user_tags_json <> old.user_tags_json BEGIN
  INSERT INTO tags (tag_id, workspace_id, name, use_count, last_used_at, created_at)
  SELECT 'tag_' || lower(hex(randomblob(12))), new.workspace_id, value, 1, new.updated_at, new.updated_at FROM json_each(new.user_tags_json)
  WHERE value NOT IN (SELECT value FROM json_each(old.user_tags_json))
  ON CONFLICT (workspace_id, name) DO UPDATE SET use_count = use_count + 1, last_used_at = excluded.last_used_at, deleted_at = NULL;
END;
