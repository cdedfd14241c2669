-- Meaning vectors of searchable titles, made by the embedding model a user configures; a changed title drops
-- its vector until it is made again.
CREATE TABLE search_embeddings (
  entry_id INTEGER PRIMARY KEY REFERENCES search_entries(entry_id) ON DELETE CASCADE,
  model TEXT NOT NULL,
  vector BLOB NOT NULL
);

CREATE TRIGGER search_embeddings_stale AFTER UPDATE OF title ON search_entries BEGIN
  DELETE FROM search_embeddings WHERE entry_id = new.entry_id;
END;

CREATE INDEX search_entries_by_workspace_recent ON search_entries(workspace_id, updated_at);
