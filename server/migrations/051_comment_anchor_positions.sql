-- Where a document comment's quoted passage stood when it was made, to find it again among repeats.
ALTER TABLE comments ADD COLUMN anchor_from INTEGER;
ALTER TABLE comments ADD COLUMN anchor_to INTEGER;
