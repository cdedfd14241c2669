-- The sessions page's totals (count and tracked minutes over every match) read only this index,
-- instead of every matching row of the table.
CREATE INDEX sessions_listing_totals ON sessions(actor_id, state, started_at, actual_duration_min, closed_at) WHERE archived_at IS NULL;
