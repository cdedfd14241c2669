-- Search matches words through one index that also holds each record's kind and who may find it (the
-- workspace, or the one owner of a private record), so every kind is searched on its own with its LIMIT
-- inside the index, and records the caller may not see are never read. Documents join search, matched on
-- their title and their text. Typos are corrected through the index's own vocabulary, which replaces the
-- trigram index of titles.

DROP TRIGGER search_trigrams_ai;
DROP TRIGGER search_trigrams_ad;
DROP TRIGGER search_trigrams_au;
DROP TABLE search_trigrams;

DROP TRIGGER search_entries_ai;
DROP TRIGGER search_entries_ad;
DROP TRIGGER search_entries_au;
DROP TABLE search_fts;

-- A document's plain text; null for every other kind.
ALTER TABLE search_entries ADD COLUMN body TEXT;

-- `scope` is one token: "w" + the workspace id in hex for records the workspace shares, "a" + the owner's
-- actor id in hex for private ones. `kind` is the entity type without underscores.
CREATE VIRTUAL TABLE search_index USING fts5(
  title, body, kind, scope,
  content = '',
  tokenize = 'unicode61 remove_diacritics 2',
  prefix = '1 2 3'
);

CREATE VIRTUAL TABLE search_terms USING fts5vocab(search_index, 'col');

-- The records searched so far; from here on the triggers keep the index.
INSERT INTO search_index (rowid, title, body, kind, scope)
SELECT entry_id, title, coalesce(body, ''), replace(entity_type, '_', ''),
       CASE WHEN actor_id IS NULL THEN 'w' || hex(workspace_id) ELSE 'a' || hex(actor_id) END
  FROM search_entries;

CREATE TRIGGER search_index_ai AFTER INSERT ON search_entries BEGIN
  INSERT INTO search_index (rowid, title, body, kind, scope)
  VALUES (new.entry_id, new.title, coalesce(new.body, ''), replace(new.entity_type, '_', ''),
          CASE WHEN new.actor_id IS NULL THEN 'w' || hex(new.workspace_id) ELSE 'a' || hex(new.actor_id) END);
END;
CREATE TRIGGER search_index_ad AFTER DELETE ON search_entries BEGIN
  INSERT INTO search_index (search_index, rowid, title, body, kind, scope)
  VALUES ('delete', old.entry_id, old.title, coalesce(old.body, ''), replace(old.entity_type, '_', ''),
          CASE WHEN old.actor_id IS NULL THEN 'w' || hex(old.workspace_id) ELSE 'a' || hex(old.actor_id) END);
END;
CREATE TRIGGER search_index_au AFTER UPDATE OF title, body, entity_type, workspace_id, actor_id ON search_entries
WHEN old.title IS NOT new.title OR old.body IS NOT new.body OR old.entity_type IS NOT new.entity_type
  OR old.workspace_id IS NOT new.workspace_id OR old.actor_id IS NOT new.actor_id
BEGIN
  INSERT INTO search_index (search_index, rowid, title, body, kind, scope)
  VALUES ('delete', old.entry_id, old.title, coalesce(old.body, ''), replace(old.entity_type, '_', ''),
          CASE WHEN old.actor_id IS NULL THEN 'w' || hex(old.workspace_id) ELSE 'a' || hex(old.actor_id) END);
  INSERT INTO search_index (rowid, title, body, kind, scope)
  VALUES (new.entry_id, new.title, coalesce(new.body, ''), replace(new.entity_type, '_', ''),
          CASE WHEN new.actor_id IS NULL THEN 'w' || hex(new.workspace_id) ELSE 'a' || hex(new.actor_id) END);
END;

-- Documents: the whole workspace finds them, by title or by their text.
CREATE TRIGGER search_documents_ai AFTER INSERT ON documents BEGIN
  INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, body, status, project_id, updated_at)
  VALUES ('document', new.document_id, new.workspace_id, new.title, new.text_content,
          CASE new.archived WHEN 1 THEN 'archived' ELSE 'active' END, new.project_id, new.updated_at);
END;
CREATE TRIGGER search_documents_au AFTER UPDATE OF title, text_content, archived, project_id ON documents
WHEN old.title IS NOT new.title OR old.text_content IS NOT new.text_content OR old.archived IS NOT new.archived
  OR old.project_id IS NOT new.project_id
BEGIN
  UPDATE search_entries
     SET title = new.title, body = new.text_content, status = CASE new.archived WHEN 1 THEN 'archived' ELSE 'active' END,
         project_id = new.project_id, updated_at = new.updated_at
   WHERE entity_type = 'document' AND entity_id = new.document_id;
END;
CREATE TRIGGER search_documents_ad AFTER DELETE ON documents BEGIN
  DELETE FROM search_entries WHERE entity_type = 'document' AND entity_id = old.document_id;
END;

INSERT INTO search_entries (entity_type, entity_id, workspace_id, title, body, status, project_id, updated_at)
SELECT 'document', document_id, workspace_id, title, text_content, CASE archived WHEN 1 THEN 'archived' ELSE 'active' END, project_id, updated_at
  FROM documents;

-- Titles equal to the query, found without the word index.
CREATE INDEX search_entries_by_title ON search_entries(workspace_id, lower(title));
