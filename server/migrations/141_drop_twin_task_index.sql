-- Two identical indexes of tasks by creation were made by two migrations; one is enough.
DROP INDEX IF EXISTS tasks_by_created;
