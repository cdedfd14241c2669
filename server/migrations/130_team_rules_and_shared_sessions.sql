-- Who hears about a team's goals (all members or only its leads), the moves a team allows between its workflow
-- statuses, and the indexes that list a task's or project's sessions newest first.
CREATE TABLE team_notification_audiences (
  team_id TEXT NOT NULL REFERENCES teams(team_id) ON DELETE CASCADE,
  event_type TEXT NOT NULL,
  audience TEXT NOT NULL CHECK (audience IN ('all_members', 'leads_only')),
  PRIMARY KEY (team_id, event_type)
);

CREATE TABLE workflow_transitions (
  team_id TEXT NOT NULL REFERENCES teams(team_id) ON DELETE CASCADE,
  from_status_id TEXT NOT NULL REFERENCES workflow_statuses(status_id) ON DELETE CASCADE,
  to_status_id TEXT NOT NULL REFERENCES workflow_statuses(status_id) ON DELETE CASCADE,
  PRIMARY KEY (team_id, from_status_id, to_status_id)
);
CREATE INDEX workflow_transitions_by_from ON workflow_transitions(from_status_id);
CREATE INDEX workflow_transitions_by_to ON workflow_transitions(to_status_id);

CREATE INDEX sessions_by_task_start ON sessions(task_id, started_at) WHERE task_id IS NOT NULL AND archived_at IS NULL;
CREATE INDEX sessions_by_project_start ON sessions(project_id, started_at) WHERE project_id IS NOT NULL AND archived_at IS NULL;
