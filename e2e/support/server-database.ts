// Moves sign-in state in the server's own database, for journeys about time passing. The server then
// judges the token by its normal rules: an access token past its expiry answers 401.
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

interface Statement {
  run(...params: unknown[]): { changes: number };
}
interface Database {
  pragma(text: string): unknown;
  prepare(sql: string): Statement;
  close(): void;
}

// The SQLite driver is the server's own dependency; loading it from there adds nothing to this package.
const serverPackage = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'server', 'package.json');
const openDatabase = createRequire(serverPackage)('better-sqlite3') as new (file: string) => Database;

function withDatabase<T>(work: (db: Database) => T): T {
  const dataDir = process.env.ZOBRIN_E2E_DATA_DIR;
  if (!dataDir) throw new Error('ZOBRIN_E2E_DATA_DIR is not set; run the suite through playwright.config.ts');
  const db = new openDatabase(path.join(dataDir, 'zobrin.sqlite'));
  try {
    db.pragma('busy_timeout = 5000');
    return work(db);
  } finally {
    db.close();
  }
}

// The server stores tokens only as their SHA-256 hex digest.
const tokenHash = (token: string) => createHash('sha256').update(token).digest('hex');

/** Makes this access token expired a minute ago, as if its lifetime had run out. */
export function expireAccessToken(accessToken: string): void {
  const expiredAt = new Date(Date.now() - 60_000).toISOString();
  const changed = withDatabase((db) =>
    db.prepare('UPDATE access_tokens SET expires_at = ? WHERE token_hash = ?').run(expiredAt, tokenHash(accessToken)).changes,
  );
  if (changed !== 1) throw new Error('the server holds no such access token');
}

export interface SeededSession {
  intent_text: string;
  started_at: string;
  closed_at: string;
  goal_selection?: 'none' | null;
  user_tags?: string[];
  project_id?: string;
  /** "planned" counts as intentional time; by default a session without a goal counts as reactive. */
  work_mode_override?: 'planned' | 'reactive';
}

/** Writes closed sessions of the past straight into the server's database, as tracking them would have taken hours. */
export function seedClosedSessions(actorId: string, workspaceId: string, sessions: readonly SeededSession[]): string[] {
  return withDatabase((db) => {
    const insert = db.prepare(
      `INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, goal_selection, user_tags_json,
         actual_duration_min, project_id, work_mode_override, created_at, updated_at) VALUES (?, ?, ?, ?, 'closed', ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    );
    return sessions.map((session, index) => {
      const id = `ses_e2e_${actorId.slice(-8)}_${String(index).padStart(4, '0')}`;
      const minutes = Math.round((Date.parse(session.closed_at) - Date.parse(session.started_at)) / 60_000);
      insert.run(id, workspaceId, actorId, session.intent_text, session.started_at, session.closed_at, session.goal_selection ?? null,
        JSON.stringify(session.user_tags ?? []), minutes, session.project_id ?? null, session.work_mode_override ?? null, session.started_at, session.started_at);
      return id;
    });
  });
}
