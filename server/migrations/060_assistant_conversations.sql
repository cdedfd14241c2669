-- The assistant's conversations and their messages, and the reports users send about its replies.

CREATE TABLE ask_conversations (
  conversation_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  archived_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX ask_conversations_by_actor ON ask_conversations(actor_id, archived_at, updated_at);

-- role: user (text), assistant (blocks), tool (a tool's output; suggestions carry suggestion_state).
CREATE TABLE ask_messages (
  message_id TEXT PRIMARY KEY,
  conversation_id TEXT NOT NULL REFERENCES ask_conversations(conversation_id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('user', 'assistant', 'tool')),
  text TEXT,
  blocks_json TEXT NOT NULL DEFAULT '[]',
  refs_json TEXT NOT NULL DEFAULT '[]',
  tool_name TEXT,
  tool_use_id TEXT,
  output_json TEXT,
  is_suggestion INTEGER NOT NULL DEFAULT 0,
  suggestion_state TEXT CHECK (suggestion_state IN ('pending', 'applied', 'dismissed')),
  status TEXT NOT NULL DEFAULT 'complete' CHECK (status IN ('complete', 'interrupted')),
  usage_json TEXT NOT NULL DEFAULT '{"input_tokens":0,"output_tokens":0,"cache_read_tokens":0,"cache_write_tokens":0}',
  created_at TEXT NOT NULL,
  UNIQUE (conversation_id, position)
);

CREATE TABLE ask_feedback (
  feedback_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  surface TEXT NOT NULL,
  conversation_id TEXT,
  message_id TEXT,
  error_code TEXT,
  question TEXT,
  answer TEXT,
  details TEXT,
  share_transcript INTEGER NOT NULL,
  notify_on_review INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
