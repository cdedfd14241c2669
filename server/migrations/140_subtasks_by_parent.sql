-- Subtask look-ups by parent. Most tasks have no parent: in the former index on every task they made one huge
-- group of NULLs, and once the planner's statistics knew that, it stopped using the index and scanned the
-- workspace for each listed parent. Only tasks with a parent are in this one.
DROP INDEX tasks_by_parent;
CREATE INDEX tasks_subtasks_by_parent ON tasks(parent_task_id, human_number) WHERE parent_task_id IS NOT NULL;
