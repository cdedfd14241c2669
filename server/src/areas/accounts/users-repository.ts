import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface UserRow {
  user_id: string;
  email: string;
  display_name: string;
  timezone: string | null;
  locale: string | null;
  avatar_url: string | null;
  persona: string | null;
  plate_capacity: number;
  /** "HH:MM", or null when the user has not set working hours (readers use their defaults). */
  working_hours_start: string | null;
  working_hours_end: string | null;
  first_day_of_week: number | null;
  show_activity_to_team: number;
  default_session_visibility: 'normal' | 'busy' | null;
  /** Working days 1 (Monday) to 7 (Sunday), ascending, as JSON; null until set. */
  working_days_json: string | null;
  avatar_background: string | null;
  /** The status bar's item switches, as JSON (null until first saved). */
  statusbar_prefs_json: string | null;
  last_workspace_id: string | null;
  created_at: string;
  updated_at: string;
}

/** The working hours assumed for a user who has not set their own. */
export const DEFAULT_WORKING_HOURS = { start: '09:00', end: '17:00' } as const;

/** Fields a user may change on their own record. */
export interface UserChanges {
  display_name?: string;
  timezone?: string;
  locale?: string | null;
  avatar_url?: string | null;
  persona?: string | null;
  plate_capacity?: number;
  working_hours_start?: string | null;
  working_hours_end?: string | null;
  statusbar_prefs_json?: string;
  first_day_of_week?: number;
  show_activity_to_team?: number;
  default_session_visibility?: 'normal' | 'busy' | null;
  working_days_json?: string;
  avatar_background?: string | null;
}

const CHANGEABLE: (keyof UserChanges)[] = [
  'display_name', 'timezone', 'locale', 'avatar_url', 'persona', 'plate_capacity', 'working_hours_start', 'working_hours_end',
  'statusbar_prefs_json', 'first_day_of_week', 'show_activity_to_team', 'default_session_visibility', 'working_days_json',
  'avatar_background',
];

export class UsersRepository {
  private readonly byId;
  private readonly byEmail;
  private readonly insert;
  private readonly setLastWorkspace;
  private readonly insertAttribution;

  constructor(private readonly db: Db) {
    this.byId = db.prepare('SELECT * FROM users WHERE user_id = ?');
    this.byEmail = db.prepare('SELECT * FROM users WHERE email = ?');
    this.insert = db.prepare(
      'INSERT INTO users (user_id, email, display_name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
    );
    this.setLastWorkspace = db.prepare('UPDATE users SET last_workspace_id = ? WHERE user_id = ?');
    this.insertAttribution = db.prepare(
      'INSERT OR IGNORE INTO sign_up_attributions (user_id, record_json, created_at) VALUES (?, ?, ?)',
    );
  }

  find(userId: string): UserRow | null {
    return (this.byId.get(userId) as UserRow | undefined) ?? null;
  }

  findByEmail(email: string): UserRow | null {
    return (this.byEmail.get(email) as UserRow | undefined) ?? null;
  }

  create(email: string, displayName: string, now: string): UserRow {
    const userId = newId('usr');
    this.insert.run(userId, email, displayName, now, now);
    return this.find(userId)!;
  }

  update(userId: string, changes: UserChanges, now: string): UserRow | null {
    const keys = CHANGEABLE.filter((key) => changes[key] !== undefined);
    if (keys.length > 0) {
      // Column names come from the fixed list above; values are bound parameters.
      const assignments = keys.map((key) => `${key} = @${key}`).join(', ');
      this.db
        .prepare(`UPDATE users SET ${assignments}, updated_at = @now WHERE user_id = @userId`)
        .run({ ...Object.fromEntries(keys.map((key) => [key, changes[key]])), now, userId });
    }
    return this.find(userId);
  }

  /** Keeps the first attribution record of an account; later ones are ignored. */
  recordAttribution(userId: string, recordJson: string, now: string): void {
    this.insertAttribution.run(userId, recordJson, now);
  }

  rememberWorkspace(userId: string, workspaceId: string): void {
    this.setLastWorkspace.run(workspaceId, userId);
  }
}
