-- Full-text search over the records the start palette finds, the workspace's tags, feedback, and the status
-- bar's preferences on the user.

-- One row per searchable record; `actor_id` is set for records only their owner may find (sessions, plate).
CREATE TABLE search_entries (
  entry_id INTEGER PRIMARY KEY,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  workspace_id TEXT NOT NULL,
  actor_id TEXT,
  title TEXT NOT NULL,
  status TEXT,
  project_id TEXT,
  updated_at TEXT NOT NULL,
  UNIQUE (entity_type, entity_id)
);

CREATE VIRTUAL TABLE search_fts USING fts5(
  title,
  content = 'search_entries',
  content_rowid = 'entry_id',
  tokenize = 'unicode61 remove_diacritics 2',
  prefix = '2 3'
);

CREATE TRIGGER search_entries_ai AFTER INSERT ON search_entries BEGIN
  INSERT INTO search_fts (rowid, title) VALUES (new.entry_id, new.title);
END;
CREATE TRIGGER search_entries_ad AFTER DELETE ON search_entries BEGIN
  INSERT INTO search_fts (search_fts, rowid, title) VALUES ('delete', old.entry_id, old.title);
END;
CREATE TRIGGER search_entries_au AFTER UPDATE OF title ON search_entries BEGIN
  INSERT INTO search_fts (search_fts, rowid, title) VALUES ('delete', old.entry_id, old.title);
  INSERT INTO search_fts (rowid, title) VALUES (new.entry_id, new.title);
END;

-- Sessions: the owner finds them by intent.
CREATE TRIGGER search_sessions_ai AFTER INSERT ON sessions BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, actor_id, title, status, project_id, updated_at)
  VALUES ('session', new.session_id, new.workspace_id, new.actor_id, new.intent_text, new.state, new.project_id, new.started_at);
END;
CREATE TRIGGER search_sessions_au AFTER UPDATE OF intent_text, state, project_id ON sessions BEGIN
  UPDATE search_entries SET title = new.intent_text, status = new.state, project_id = new.project_id
  WHERE entity_type = 'session' AND entity_id = new.session_id;
END;
CREATE TRIGGER search_sessions_ad AFTER DELETE ON sessions BEGIN
  DELETE FROM search_entries WHERE entity_type = 'session' AND entity_id = old.session_id;
END;

-- Tasks, goals and projects: the whole workspace finds them.
CREATE TRIGGER search_tasks_ai AFTER INSERT ON tasks BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, status, project_id, updated_at)
  VALUES ('task', new.task_id, new.workspace_id, new.title, new.status, new.project_id, new.updated_at);
END;
CREATE TRIGGER search_tasks_au AFTER UPDATE ON tasks BEGIN
  UPDATE search_entries SET title = new.title, status = new.status, project_id = new.project_id, updated_at = new.updated_at
  WHERE entity_type = 'task' AND entity_id = new.task_id;
END;
CREATE TRIGGER search_tasks_ad AFTER DELETE ON tasks BEGIN
  DELETE FROM search_entries WHERE entity_type = 'task' AND entity_id = old.task_id;
END;

CREATE TRIGGER search_goals_ai AFTER INSERT ON goals BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, status, updated_at)
  VALUES ('goal', new.goal_id, new.workspace_id, new.title, new.status, new.updated_at);
END;
CREATE TRIGGER search_goals_au AFTER UPDATE ON goals BEGIN
  UPDATE search_entries SET title = new.title, status = new.status, updated_at = new.updated_at
  WHERE entity_type = 'goal' AND entity_id = new.goal_id;
END;
CREATE TRIGGER search_goals_ad AFTER DELETE ON goals BEGIN
  DELETE FROM search_entries WHERE entity_type = 'goal' AND entity_id = old.goal_id;
END;

CREATE TRIGGER search_projects_ai AFTER INSERT ON projects BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, status, updated_at)
  VALUES ('project', new.project_id, new.workspace_id, new.name, CASE new.archived WHEN 1 THEN 'archived' ELSE 'active' END, new.updated_at);
END;
CREATE TRIGGER search_projects_au AFTER UPDATE ON projects BEGIN
  UPDATE search_entries SET title = new.name, status = CASE new.archived WHEN 1 THEN 'archived' ELSE 'active' END, updated_at = new.updated_at
  WHERE entity_type = 'project' AND entity_id = new.project_id;
END;
CREATE TRIGGER search_projects_ad AFTER DELETE ON projects BEGIN
  DELETE FROM search_entries WHERE entity_type = 'project' AND entity_id = old.project_id;
END;

-- Plate notes: the owner finds them by title.
CREATE TRIGGER search_plate_ai AFTER INSERT ON plate_items WHEN new.entity_type = 'note' BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, actor_id, title, status, project_id, updated_at)
  VALUES ('plate_note', new.plate_item_id, new.workspace_id, new.actor_id, new.title, new.status, new.project_id, new.updated_at);
END;
CREATE TRIGGER search_plate_au AFTER UPDATE ON plate_items WHEN new.entity_type = 'note' BEGIN
  UPDATE search_entries SET title = new.title, status = new.status, project_id = new.project_id, updated_at = new.updated_at
  WHERE entity_type = 'plate_note' AND entity_id = new.plate_item_id;
END;
CREATE TRIGGER search_plate_ad AFTER DELETE ON plate_items BEGIN
  DELETE FROM search_entries WHERE entity_type = 'plate_note' AND entity_id = old.plate_item_id;
END;

INSERT INTO search_entries (entity_type, entity_id, workspace_id, actor_id, title, status, project_id, updated_at)
SELECT 'session', session_id, workspace_id, actor_id, intent_text, state, project_id, started_at FROM sessions;
INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, status, project_id, updated_at)
SELECT 'task', task_id, workspace_id, title, status, project_id, updated_at FROM tasks;
INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, status, updated_at)
SELECT 'goal', goal_id, workspace_id, title, status, updated_at FROM goals;
INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, status, updated_at)
SELECT 'project', project_id, workspace_id, name, CASE archived WHEN 1 THEN 'archived' ELSE 'active' END, updated_at FROM projects;
INSERT INTO search_entries (entity_type, entity_id, workspace_id, actor_id, title, status, project_id, updated_at)
SELECT 'plate_note', plate_item_id, workspace_id, actor_id, title, status, project_id, updated_at FROM plate_items WHERE entity_type = 'note';

-- Tags written on sessions, counted per workspace.
CREATE TABLE tags (
  tag_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  use_count INTEGER NOT NULL DEFAULT 0,
  last_used_at TEXT NOT NULL,
  UNIQUE (workspace_id, name)
);

CREATE TRIGGER tags_from_new_session AFTER INSERT ON sessions WHEN new.user_tags_json <> '[]' BEGIN
  INSERT INTO tags (tag_id, workspace_id, name, use_count, last_used_at)
  SELECT 'tag_' || lower(hex(randomblob(12))), new.workspace_id, value, 1, new.started_at FROM json_each(new.user_tags_json) WHERE true
  ON CONFLICT (workspace_id, name) DO UPDATE SET use_count = use_count + 1, last_used_at = excluded.last_used_at;
END;
CREATE TRIGGER tags_from_changed_session AFTER UPDATE OF user_tags_json ON sessions WHEN new.user_tags_json <> old.user_tags_json BEGIN
  INSERT INTO tags (tag_id, workspace_id, name, use_count, last_used_at)
  SELECT 'tag_' || lower(hex(randomblob(12))), new.workspace_id, value, 1, new.updated_at FROM json_each(new.user_tags_json)
  WHERE value NOT IN (SELECT value FROM json_each(old.user_tags_json))
  ON CONFLICT (workspace_id, name) DO UPDATE SET use_count = use_count + 1, last_used_at = excluded.last_used_at;
END;

INSERT INTO tags (tag_id, workspace_id, name, use_count, last_used_at)
SELECT 'tag_' || lower(hex(randomblob(12))), s.workspace_id, j.value, COUNT(*), MAX(s.started_at)
FROM sessions s, json_each(s.user_tags_json) j
GROUP BY s.workspace_id, j.value COLLATE NOCASE;

-- Recent sessions of one person, newest first (suggestions).
CREATE INDEX sessions_recent_by_actor ON sessions(actor_id, started_at);

-- Feedback sent from the status bar; an anonymous message keeps no sender.
CREATE TABLE feedback (
  feedback_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL,
  actor_id TEXT,
  name TEXT,
  email TEXT,
  message TEXT NOT NULL,
  page TEXT,
  created_at TEXT NOT NULL
);
-- Every send, anonymous or not, for the per-person rate limit.
CREATE TABLE feedback_sends (
  actor_id TEXT NOT NULL,
  sent_at TEXT NOT NULL
);
CREATE INDEX feedback_sends_by_actor ON feedback_sends(actor_id, sent_at);

ALTER TABLE users ADD COLUMN statusbar_prefs_json TEXT;
