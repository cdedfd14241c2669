-- Indexes for the foreign keys that lists and records follow, and the minutes logged on a task kept as a
-- total (maintained by triggers on sessions), so no listing sums sessions once per row.

CREATE INDEX sessions_by_task ON sessions(task_id) WHERE task_id IS NOT NULL;
CREATE INDEX sessions_by_goal ON sessions(goal_id) WHERE goal_id IS NOT NULL;
CREATE INDEX sessions_by_project ON sessions(project_id) WHERE project_id IS NOT NULL;
CREATE INDEX sessions_by_workspace ON sessions(workspace_id, started_at);
CREATE INDEX sessions_by_origin_session ON sessions(origin_session_id) WHERE origin_session_id IS NOT NULL;

CREATE INDEX plate_items_by_workspace ON plate_items(workspace_id, plate_date);
CREATE INDEX plate_items_unfinished ON plate_items(actor_id, status, plate_date);
CREATE INDEX plate_items_by_linked_task ON plate_items(linked_task_id) WHERE linked_task_id IS NOT NULL;
CREATE INDEX plate_items_by_linked_session ON plate_items(linked_session_id) WHERE linked_session_id IS NOT NULL;
CREATE INDEX plate_items_by_goal ON plate_items(goal_id) WHERE goal_id IS NOT NULL;
CREATE INDEX plate_items_by_project ON plate_items(project_id) WHERE project_id IS NOT NULL;
CREATE INDEX plate_items_by_parent ON plate_items(parent_plate_item_id) WHERE parent_plate_item_id IS NOT NULL;

CREATE INDEX tasks_recent ON tasks(workspace_id, updated_at, created_at);
CREATE INDEX tasks_by_project ON tasks(project_id) WHERE project_id IS NOT NULL;
CREATE INDEX tasks_by_goal ON tasks(goal_id) WHERE goal_id IS NOT NULL;
CREATE INDEX tasks_by_assignee ON tasks(assignee_id) WHERE assignee_id IS NOT NULL;
CREATE INDEX goals_by_parent ON goals(parent_goal_id) WHERE parent_goal_id IS NOT NULL;

CREATE INDEX invites_by_workspace ON invites(workspace_id, created_at);
CREATE INDEX token_families_by_user ON token_families(user_id);
CREATE INDEX one_time_codes_by_user ON one_time_codes(user_id);
CREATE INDEX workspace_previous_slugs_by_workspace ON workspace_previous_slugs(workspace_id);

ALTER TABLE tasks ADD COLUMN time_logged_min INTEGER NOT NULL DEFAULT 0;
UPDATE tasks SET time_logged_min = COALESCE((SELECT SUM(s.actual_duration_min) FROM sessions s WHERE s.task_id = tasks.task_id), 0);

CREATE TRIGGER sessions_add_task_time AFTER INSERT ON sessions
WHEN NEW.task_id IS NOT NULL AND NEW.actual_duration_min IS NOT NULL
BEGIN
  UPDATE tasks SET time_logged_min = time_logged_min + NEW.actual_duration_min WHERE task_id = NEW.task_id;
END;

CREATE TRIGGER sessions_move_task_time AFTER UPDATE OF task_id, actual_duration_min ON sessions
BEGIN
  UPDATE tasks SET time_logged_min = time_logged_min - COALESCE(OLD.actual_duration_min, 0) WHERE task_id = OLD.task_id;
  UPDATE tasks SET time_logged_min = time_logged_min + COALESCE(NEW.actual_duration_min, 0) WHERE task_id = NEW.task_id;
END;

CREATE TRIGGER sessions_remove_task_time AFTER DELETE ON sessions
WHEN OLD.task_id IS NOT NULL AND OLD.actual_duration_min IS NOT NULL
BEGIN
  UPDATE tasks SET time_logged_min = time_logged_min - OLD.actual_duration_min WHERE task_id = OLD.task_id;
END;
