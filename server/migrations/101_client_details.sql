-- Clients carry their contact details and can be deactivated (kept on their projects, no longer offered).
ALTER TABLE clients ADD COLUMN contact_name TEXT;
ALTER TABLE clients ADD COLUMN email TEXT;
ALTER TABLE clients ADD COLUMN phone TEXT;
ALTER TABLE clients ADD COLUMN website TEXT;
ALTER TABLE clients ADD COLUMN address TEXT;
ALTER TABLE clients ADD COLUMN description TEXT;
ALTER TABLE clients ADD COLUMN notes TEXT;
ALTER TABLE clients ADD COLUMN is_active INTEGER NOT NULL DEFAULT 1;
ALTER TABLE clients ADD COLUMN updated_at TEXT;
UPDATE clients SET updated_at = created_at;

-- A client's projects.
CREATE INDEX projects_by_client ON projects(workspace_id, client_id, name COLLATE NOCASE) WHERE client_id IS NOT NULL;
