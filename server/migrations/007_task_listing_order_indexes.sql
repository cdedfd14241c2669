-- The task list's other orders (by title, by creation) read an index in order and stop at the page's
-- end, instead of sorting the whole workspace's tasks for every page.
CREATE INDEX tasks_by_title ON tasks(workspace_id, title COLLATE NOCASE);
CREATE INDEX tasks_by_creation ON tasks(workspace_id, created_at);
