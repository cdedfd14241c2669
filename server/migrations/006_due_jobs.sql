-- Work due at a later time (inference after a start, reminders, auto-close): a row per job, picked up
-- when the server starts, so a restart or a crash does not lose it.
CREATE TABLE jobs (
  job_id TEXT PRIMARY KEY,
  kind TEXT NOT NULL,
  -- Optional: scheduling a job with a key already waiting replaces that job.
  job_key TEXT UNIQUE,
  payload_json TEXT NOT NULL,
  run_at_ms INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  last_error TEXT,
  -- Set when the job failed every attempt; such rows stay for inspection and are no longer run.
  failed_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX jobs_due ON jobs(run_at_ms) WHERE failed_at IS NULL;
