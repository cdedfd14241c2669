-- Time reports over a whole workspace read every counted session of a range; this index holds all they read of
-- them but the tags, so those reports never visit the sessions' rows.
CREATE INDEX sessions_reported ON sessions(
  workspace_id, started_at, actor_id, goal_id, project_id, actual_duration_min, closed_at, work_mode_override, goal_inferred_at,
  bill_rate_minor, cost_rate_minor, rate_currency, state, archived_at
) WHERE state IN ('closed', 'enriched') AND archived_at IS NULL;
