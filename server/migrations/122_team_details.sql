-- What a team's page shows and edits besides its name: the handle it is mentioned by, a colour and a description.
ALTER TABLE teams ADD COLUMN handle TEXT;
ALTER TABLE teams ADD COLUMN color TEXT;
ALTER TABLE teams ADD COLUMN description TEXT;
CREATE UNIQUE INDEX teams_by_handle ON teams(workspace_id, handle) WHERE handle IS NOT NULL;
