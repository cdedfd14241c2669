-- How often a plate item was moved to a later day, and a lookup of the sessions that worked on an item.
ALTER TABLE plate_items ADD COLUMN pushed_count INTEGER NOT NULL DEFAULT 0;
CREATE INDEX sessions_by_plate_item ON sessions(plate_item_id) WHERE plate_item_id IS NOT NULL;
