-- Who a comment mentions ("@Display_Name"), so each person can list where they were mentioned and mark it read.
CREATE TABLE mentions (
  mention_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  comment_id TEXT NOT NULL REFERENCES comments(comment_id) ON DELETE CASCADE,
  mentioned_actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  read_at TEXT,
  UNIQUE (comment_id, mentioned_actor_id)
);
CREATE INDEX mentions_of_actor ON mentions(workspace_id, mentioned_actor_id, created_at DESC, mention_id DESC);
CREATE INDEX mentions_unread_of_actor ON mentions(workspace_id, mentioned_actor_id) WHERE read_at IS NULL;
