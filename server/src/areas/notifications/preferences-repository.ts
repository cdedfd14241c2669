import type { Db } from '../../infra/database.js';

export interface PreferenceRecord {
  event_type: string;
  enabled: boolean;
  in_app: boolean;
  email: boolean;
  push: boolean;
  sound: boolean;
  sound_id: string | null;
}

export type PreferenceChanges = Partial<Omit<PreferenceRecord, 'event_type'>>;

interface PreferenceRow {
  event_type: string;
  enabled: number;
  in_app: number;
  email: number;
  push: number;
  sound: number;
  sound_id: string | null;
}

export const DEFAULT_PREFERENCE: Omit<PreferenceRecord, 'event_type'> = {
  enabled: true, in_app: true, email: false, push: false, sound: true, sound_id: null,
};

const toRecord = (row: PreferenceRow): PreferenceRecord => ({
  event_type: row.event_type,
  enabled: row.enabled === 1,
  in_app: row.in_app === 1,
  email: row.email === 1,
  push: row.push === 1,
  sound: row.sound === 1,
  sound_id: row.sound_id,
});

const flag = (value: boolean) => (value ? 1 : 0);

/** Per-member, per-event notification preferences; "*" is the member's default row. */
export class PreferencesRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      list: db.prepare('SELECT * FROM notification_preferences WHERE actor_id = ? ORDER BY event_type'),
      find: db.prepare('SELECT * FROM notification_preferences WHERE actor_id = ? AND event_type = ?'),
      upsert: db.prepare(
        `INSERT INTO notification_preferences (actor_id, event_type, enabled, in_app, email, push, sound, sound_id, updated_at)
         VALUES (@actor_id, @event_type, @enabled, @in_app, @email, @push, @sound, @sound_id, @updated_at)
         ON CONFLICT (actor_id, event_type) DO UPDATE SET enabled = @enabled, in_app = @in_app, email = @email,
           push = @push, sound = @sound, sound_id = @sound_id, updated_at = @updated_at`,
      ),
    };
  }

  list(actorId: string): PreferenceRecord[] {
    return (this.stmt.list.all(actorId) as PreferenceRow[]).map(toRecord);
  }

  find(actorId: string, eventType: string): PreferenceRecord | null {
    const row = this.stmt.find.get(actorId, eventType) as PreferenceRow | undefined;
    return row ? toRecord(row) : null;
  }

  /** Applies the changes over the stored row (or the defaults) and answers the stored preference. */
  save(actorId: string, eventType: string, changes: PreferenceChanges, now: string): PreferenceRecord {
    const merged = { ...DEFAULT_PREFERENCE, ...this.find(actorId, eventType), ...changes, event_type: eventType };
    this.stmt.upsert.run({
      actor_id: actorId,
      event_type: eventType,
      enabled: flag(merged.enabled),
      in_app: flag(merged.in_app),
      email: flag(merged.email),
      push: flag(merged.push),
      sound: flag(merged.sound),
      sound_id: merged.sound_id,
      updated_at: now,
    });
    return this.find(actorId, eventType)!;
  }

  /** The preference that applies to an event: its own row, else the default row, else the defaults. */
  effective(actorId: string, eventType: string): Omit<PreferenceRecord, 'event_type'> {
    return this.find(actorId, eventType) ?? this.find(actorId, '*') ?? DEFAULT_PREFERENCE;
  }
}
