-- Team leads (who may report on a team and the teams below it), the indexes that walk a team tree and find the
-- teams one leads, and the values a task holds for its work type's fields (a JSON object keyed by field key).
ALTER TABLE team_members ADD COLUMN is_lead INTEGER NOT NULL DEFAULT 0;
CREATE INDEX team_members_by_actor ON team_members(actor_id, is_lead);
CREATE INDEX teams_by_parent ON teams(parent_team_id) WHERE parent_team_id IS NOT NULL;

ALTER TABLE tasks ADD COLUMN field_values TEXT NOT NULL DEFAULT '{}';
