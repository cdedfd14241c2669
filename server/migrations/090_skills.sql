-- The workspace's skill vocabulary, the skills members declare with a level, and the skills tasks and projects need.

CREATE TABLE skills (
  skill_id TEXT PRIMARY KEY,
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  -- The lower-cased name: one skill per name in a workspace, whatever its case.
  name_key TEXT NOT NULL,
  category TEXT,
  archived_at TEXT,
  created_at TEXT NOT NULL,
  UNIQUE (workspace_id, name_key)
);

CREATE TABLE member_skills (
  actor_id TEXT NOT NULL REFERENCES members(actor_id) ON DELETE CASCADE,
  skill_id TEXT NOT NULL REFERENCES skills(skill_id) ON DELETE CASCADE,
  level TEXT CHECK (level IN ('learning', 'working', 'proficient')),
  note TEXT,
  created_at TEXT NOT NULL,
  PRIMARY KEY (actor_id, skill_id)
);
CREATE INDEX member_skills_by_skill ON member_skills(skill_id);

CREATE TABLE needed_skills (
  workspace_id TEXT NOT NULL REFERENCES workspaces(workspace_id) ON DELETE CASCADE,
  entity_type TEXT NOT NULL CHECK (entity_type IN ('task', 'project')),
  entity_id TEXT NOT NULL,
  skill_id TEXT NOT NULL REFERENCES skills(skill_id) ON DELETE CASCADE,
  relation TEXT CHECK (relation IN ('required', 'helpful', 'to_learn')),
  note TEXT,
  created_at TEXT NOT NULL,
  PRIMARY KEY (entity_type, entity_id, skill_id)
);
CREATE INDEX needed_skills_by_skill ON needed_skills(skill_id);

-- A deleted task or project takes its needs with it.
CREATE TRIGGER needed_skills_task_deleted AFTER DELETE ON tasks BEGIN
  DELETE FROM needed_skills WHERE entity_type = 'task' AND entity_id = OLD.task_id;
END;
CREATE TRIGGER needed_skills_project_deleted AFTER DELETE ON projects BEGIN
  DELETE FROM needed_skills WHERE entity_type = 'project' AND entity_id = OLD.project_id;
END;
