-- Time off: a person's leave, or a company closure (no actor) that removes the day from everyone.
CREATE TABLE absences (
  absence_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  actor_id TEXT REFERENCES members(actor_id) ON DELETE CASCADE,
  booked_by_actor_id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('vacation', 'sick', 'holiday', 'parental', 'other')),
  starts_on TEXT NOT NULL,
  ends_on TEXT NOT NULL,
  day_fraction REAL NOT NULL CHECK (day_fraction IN (0.5, 1)),
  note TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX absences_by_workspace ON absences(workspace_id, starts_on, ends_on);
CREATE INDEX absences_by_actor ON absences(actor_id, starts_on);
