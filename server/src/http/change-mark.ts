import type { FastifyInstance } from 'fastify';
import type { Db } from '../infra/database.js';

/**
 * How many commits other connections have made, asked of SQLite once per request and turn of the event loop at
 * most: the question costs a look at the shared write-ahead log, far more than answering a kept reply, and every
 * cache would otherwise ask it again for the same request.
 */
class OthersCommits {
  private readonly dataVersion;
  private seen: string | null = null;

  constructor(db: Db) {
    this.dataVersion = db.prepare('PRAGMA data_version').pluck();
  }

  current(): string {
    if (this.seen === null) {
      this.seen = String(this.dataVersion.get());
      setImmediate(() => this.forget());
    }
    return this.seen;
  }

  forget(): void {
    this.seen = null;
  }
}

const othersCommitsByDb = new WeakMap<Db, OthersCommits>();

function othersCommitsOf(db: Db): OthersCommits {
  let commits = othersCommitsByDb.get(db);
  if (!commits) othersCommitsByDb.set(db, (commits = new OthersCommits(db)));
  return commits;
}

/**
 * A mark of the database's state that moves on every write: rows this connection changed (triggers included) and
 * commits made by other connections. Two equal marks mean nothing was written in between, so what was read at the
 * first still holds at the second.
 */
export function changeMark(db: Db): () => string {
  const ownChanges = db.prepare('SELECT total_changes()').pluck();
  const othersCommits = othersCommitsOf(db);
  return () => `${String(ownChanges.get())}:${othersCommits.current()}`;
}

/** Has every request look afresh for other connections' commits, so a commit made before it arrived always shows. */
export function seeOthersCommitsPerRequest(app: FastifyInstance, db: Db): void {
  const othersCommits = othersCommitsOf(db);
  app.addHook('onRequest', (_request, _reply, done) => {
    othersCommits.forget();
    done();
  });
}
