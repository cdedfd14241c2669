-- Rate limits and wrong sign-in codes are kept in the database, so a restart does not reset them.

-- One row per counted event; a limiter counts the rows of its bucket and key within its window.
CREATE TABLE rate_limit_hits (
  bucket TEXT NOT NULL,
  key TEXT NOT NULL,
  at_ms INTEGER NOT NULL
);
CREATE INDEX rate_limit_hits_by_key ON rate_limit_hits(bucket, key, at_ms);
CREATE INDEX rate_limit_hits_by_time ON rate_limit_hits(at_ms);

-- A wrong code counts against the address and against the (code, requester) pair, never against the code
-- alone, so a stranger's guesses cannot lock the owner out.
CREATE TABLE sign_in_failures (
  email TEXT NOT NULL,
  requester TEXT NOT NULL,
  challenge_id TEXT NOT NULL,
  failed_at_ms INTEGER NOT NULL
);
CREATE INDEX sign_in_failures_by_email ON sign_in_failures(email, failed_at_ms);
CREATE INDEX sign_in_failures_by_requester ON sign_in_failures(email, requester, failed_at_ms);
CREATE INDEX sign_in_failures_by_challenge ON sign_in_failures(challenge_id, requester);

ALTER TABLE sign_in_challenges DROP COLUMN failed_attempts;
CREATE INDEX sign_in_challenges_live ON sign_in_challenges(email, code_expires_at) WHERE used_at IS NULL;
