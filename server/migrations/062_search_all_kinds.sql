-- Search finds clients and teams too, and forgives typos through a trigram index of the same titles.

CREATE TRIGGER search_clients_ai AFTER INSERT ON clients BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, updated_at)
  VALUES ('client', new.client_id, new.workspace_id, new.name, new.created_at);
END;
CREATE TRIGGER search_clients_au AFTER UPDATE OF name ON clients BEGIN
  UPDATE search_entries SET title = new.name WHERE entity_type = 'client' AND entity_id = new.client_id;
END;
CREATE TRIGGER search_clients_ad AFTER DELETE ON clients BEGIN
  DELETE FROM search_entries WHERE entity_type = 'client' AND entity_id = old.client_id;
END;

CREATE TRIGGER search_teams_ai AFTER INSERT ON teams BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, updated_at)
  VALUES ('team', new.team_id, new.workspace_id, new.name, new.created_at);
END;
CREATE TRIGGER search_teams_au AFTER UPDATE OF name ON teams BEGIN
  UPDATE search_entries SET title = new.name WHERE entity_type = 'team' AND entity_id = new.team_id;
END;
CREATE TRIGGER search_teams_ad AFTER DELETE ON teams BEGIN
  DELETE FROM search_entries WHERE entity_type = 'team' AND entity_id = old.team_id;
END;

INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, updated_at)
SELECT 'client', client_id, workspace_id, name, created_at FROM clients;
INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, updated_at)
SELECT 'team', team_id, workspace_id, name, created_at FROM teams;

-- Every three-character run of each title, for matches despite a typo.
CREATE VIRTUAL TABLE search_trigrams USING fts5(
  title,
  content = 'search_entries',
  content_rowid = 'entry_id',
  tokenize = 'trigram remove_diacritics 1'
);
CREATE TRIGGER search_trigrams_ai AFTER INSERT ON search_entries BEGIN
  INSERT INTO search_trigrams (rowid, title) VALUES (new.entry_id, new.title);
END;
CREATE TRIGGER search_trigrams_ad AFTER DELETE ON search_entries BEGIN
  INSERT INTO search_trigrams (search_trigrams, rowid, title) VALUES ('delete', old.entry_id, old.title);
END;
CREATE TRIGGER search_trigrams_au AFTER UPDATE OF title ON search_entries BEGIN
  INSERT INTO search_trigrams (search_trigrams, rowid, title) VALUES ('delete', old.entry_id, old.title);
  INSERT INTO search_trigrams (rowid, title) VALUES (new.entry_id, new.title);
END;
INSERT INTO search_trigrams (search_trigrams) VALUES ('rebuild');

CREATE INDEX search_entries_by_workspace_kind ON search_entries(workspace_id, entity_type);
