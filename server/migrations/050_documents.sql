-- Documents written together: folders, the documents with their derived text, the shared editing state
-- (a compacted snapshot plus the updates appended since), collaborators and saved versions.
CREATE TABLE document_folders (
  folder_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  parent_folder_id TEXT REFERENCES document_folders(folder_id) ON DELETE SET NULL,
  position INTEGER NOT NULL DEFAULT 0,
  created_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX document_folders_by_workspace ON document_folders(workspace_id, position, name);
CREATE INDEX document_folders_by_parent ON document_folders(parent_folder_id) WHERE parent_folder_id IS NOT NULL;

CREATE TABLE documents (
  document_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  text_content TEXT NOT NULL DEFAULT '',
  word_count INTEGER NOT NULL DEFAULT 0,
  version INTEGER NOT NULL DEFAULT 1,
  folder_id TEXT REFERENCES document_folders(folder_id) ON DELETE SET NULL,
  project_id TEXT,
  created_by_actor_id TEXT NOT NULL,
  pinned INTEGER NOT NULL DEFAULT 0,
  archived INTEGER NOT NULL DEFAULT 0,
  is_template INTEGER NOT NULL DEFAULT 0,
  yjs_state BLOB,
  edits_since_snapshot INTEGER NOT NULL DEFAULT 0,
  last_snapshot_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX documents_by_workspace ON documents(workspace_id, archived, pinned, updated_at);
CREATE INDEX documents_by_project ON documents(workspace_id, project_id, archived, pinned, updated_at) WHERE project_id IS NOT NULL;
CREATE INDEX documents_by_folder ON documents(folder_id) WHERE folder_id IS NOT NULL;
CREATE INDEX documents_with_unsnapshotted_edits ON documents(last_snapshot_at) WHERE edits_since_snapshot > 0;

CREATE TABLE document_updates (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  document_id TEXT NOT NULL REFERENCES documents(document_id) ON DELETE CASCADE,
  update_blob BLOB NOT NULL
);
CREATE INDEX document_updates_by_document ON document_updates(document_id, seq);

CREATE TABLE document_collaborators (
  document_id TEXT NOT NULL REFERENCES documents(document_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL,
  first_edited_at TEXT NOT NULL,
  PRIMARY KEY (document_id, actor_id)
);

CREATE TABLE document_versions (
  version_id TEXT PRIMARY KEY,
  document_id TEXT NOT NULL REFERENCES documents(document_id) ON DELETE CASCADE,
  version_number INTEGER NOT NULL,
  trigger TEXT NOT NULL,
  label TEXT,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  text_preview TEXT NOT NULL,
  word_count INTEGER NOT NULL,
  created_by_actor_id TEXT,
  created_at TEXT NOT NULL,
  UNIQUE (document_id, version_number)
);

CREATE INDEX attachments_by_workspace ON attachments(workspace_id, created_at);
