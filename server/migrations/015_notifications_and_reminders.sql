-- Notifications per member (newest first), their channel and sound preferences, silent mode and reminders
-- (each pending reminder has a job that fires it).

CREATE TABLE notifications (
  notification_id TEXT PRIMARY KEY,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  payload_json TEXT NOT NULL DEFAULT '{}',
  read_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX notifications_by_actor ON notifications(actor_id, created_at DESC);
CREATE INDEX notifications_unread_by_actor ON notifications(actor_id) WHERE read_at IS NULL;

-- One row per member and event type; "*" is the member's default row.
CREATE TABLE notification_preferences (
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  event_type TEXT NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 1,
  in_app INTEGER NOT NULL DEFAULT 1,
  email INTEGER NOT NULL DEFAULT 0,
  push INTEGER NOT NULL DEFAULT 0,
  sound INTEGER NOT NULL DEFAULT 1,
  sound_id TEXT,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (actor_id, event_type)
);

-- Silent mode: notifications are delivered already read until dnd_until. A focus sprint that set it names itself.
CREATE TABLE member_dnd (
  actor_id TEXT PRIMARY KEY REFERENCES members(actor_id) ON DELETE CASCADE,
  dnd_until TEXT NOT NULL,
  focus_sprint_id TEXT
);

CREATE TABLE reminders (
  reminder_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  entity_type TEXT NOT NULL CHECK (entity_type IN ('session', 'task', 'plate_item')),
  entity_id TEXT NOT NULL,
  entity_title TEXT,
  note TEXT,
  remind_at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'fired')),
  fired_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX reminders_by_actor ON reminders(actor_id, status, remind_at);
