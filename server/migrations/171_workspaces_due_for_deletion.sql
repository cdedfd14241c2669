-- The hourly sweep looks up the workspaces whose deletion has come due.
CREATE INDEX idx_workspaces_scheduled_deletion ON workspaces (scheduled_deletion_at) WHERE scheduled_deletion_at IS NOT NULL;
