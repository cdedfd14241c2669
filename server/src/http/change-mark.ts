import type { Db } from '../infra/database.js';

/**
 * A mark of the database's state that moves on every write: rows this connection changed (triggers included) and
 * commits made by other connections. Two equal marks mean nothing was written in between, so what was read at the
 * first still holds at the second.
 */
export function changeMark(db: Db): () => string {
  const ownChanges = db.prepare('SELECT total_changes()').pluck();
  const othersCommits = db.prepare('PRAGMA data_version').pluck();
  return () => `${String(ownChanges.get())}:${String(othersCommits.get())}`;
}
