import type { Db } from '../../infra/database.js';

export interface PresenceRow {
  actor_id: string;
  status: 'active' | 'idle';
  source: string;
  beat_at: string;
}

/** The latest activity beat of each actor. */
export class PresenceRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      upsert: db.prepare(
        'INSERT INTO presence (actor_id, status, source, beat_at) VALUES (@actor_id, @status, @source, @beat_at) ' +
          'ON CONFLICT (actor_id) DO UPDATE SET status = excluded.status, source = excluded.source, beat_at = excluded.beat_at',
      ),
      find: db.prepare('SELECT * FROM presence WHERE actor_id = ?'),
    };
  }

  record(beat: PresenceRow): void {
    this.stmt.upsert.run(beat);
  }

  find(actorId: string): PresenceRow | null {
    return (this.stmt.find.get(actorId) as PresenceRow | undefined) ?? null;
  }
}
