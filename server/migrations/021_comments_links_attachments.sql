-- Threaded comments on any entity, reactions on sessions, typed links between entities (notes encrypted at
-- rest) and file attachments (content stored on disk by hash).
CREATE TABLE comments (
  comment_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  parent_comment_id TEXT REFERENCES comments(comment_id) ON DELETE CASCADE,
  author_actor_id TEXT NOT NULL,
  content TEXT NOT NULL,
  anchor_text TEXT,
  edit_count INTEGER NOT NULL DEFAULT 0,
  deleted_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX comments_by_entity ON comments(workspace_id, entity_type, entity_id, created_at);
CREATE INDEX comments_by_parent ON comments(parent_comment_id) WHERE parent_comment_id IS NOT NULL;

CREATE TABLE reactions (
  reaction_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  session_id TEXT NOT NULL REFERENCES sessions(session_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL,
  emoji TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (session_id, actor_id, emoji)
);

CREATE TABLE entity_links (
  link_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  source_type TEXT NOT NULL,
  source_id TEXT NOT NULL,
  target_type TEXT NOT NULL,
  target_id TEXT NOT NULL,
  relationship_type TEXT NOT NULL,
  note_sealed TEXT,
  created_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (workspace_id, source_type, source_id, target_type, target_id, relationship_type)
);
CREATE INDEX entity_links_by_target ON entity_links(workspace_id, target_type, target_id);

CREATE TABLE attachments (
  attachment_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  file_name TEXT NOT NULL,
  content_type TEXT NOT NULL,
  file_size_bytes INTEGER NOT NULL,
  content_sha256 TEXT NOT NULL,
  description TEXT,
  uploaded_by_actor_id TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX attachments_by_entity ON attachments(workspace_id, entity_type, entity_id, created_at);
CREATE INDEX attachments_by_content ON attachments(content_sha256);
