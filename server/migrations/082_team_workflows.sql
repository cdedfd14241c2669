-- Each team's workflow statuses, work-type looks and the fields a work type enables.
CREATE TABLE workflow_statuses (
  status_id TEXT PRIMARY KEY,
  team_id TEXT NOT NULL REFERENCES teams(team_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  category TEXT NOT NULL CHECK (category IN ('backlog', 'unstarted', 'started', 'done', 'cancelled')),
  color TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0,
  position INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX workflow_statuses_by_team ON workflow_statuses(team_id, position);

ALTER TABLE work_types ADD COLUMN icon TEXT NOT NULL DEFAULT '📋';
ALTER TABLE work_types ADD COLUMN color TEXT NOT NULL DEFAULT '#6B7280';

CREATE TABLE work_type_fields (
  work_type_id TEXT NOT NULL REFERENCES work_types(work_type_id) ON DELETE CASCADE,
  field_key TEXT NOT NULL,
  position INTEGER NOT NULL,
  is_pinned INTEGER NOT NULL DEFAULT 0,
  is_required INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (work_type_id, field_key)
);

ALTER TABLE tasks ADD COLUMN workflow_status_id TEXT;
CREATE INDEX tasks_by_workflow_status ON tasks(workflow_status_id) WHERE workflow_status_id IS NOT NULL;
CREATE INDEX tasks_by_work_type ON tasks(work_type_id) WHERE work_type_id IS NOT NULL;
