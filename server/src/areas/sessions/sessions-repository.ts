import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type SessionState = 'active' | 'paused' | 'closed' | 'enriched';

export interface SessionRow {
  session_id: string;
  workspace_id: string;
  actor_id: string;
  intent_text: string;
  state: SessionState;
  started_at: string;
  closed_at: string | null;
  source: string;
  origin_source: string | null;
  origin_ref: string | null;
  origin_session_id: string | null;
  plate_item_id: string | null;
  task_id: string | null;
  goal_id: string | null;
  project_id: string | null;
  goal_selection: string | null;
  project_selection: string | null;
  goal_inferred_at: string | null;
  project_inferred_at: string | null;
  work_mode_override: 'planned' | 'reactive' | null;
  visibility: 'normal' | 'busy';
  user_tags_json: string;
  estimated_duration_min: number | null;
  estimated_completion: string | null;
  due_date: string | null;
  closing_note: string | null;
  description: string | null;
  actual_duration_min: number | null;
  reviewed_at?: string | null;
  review_note?: string | null;
  time_edited_at?: string | null;
  text_edited_at?: string | null;
  last_edit_reason?: string | null;
  archived_at?: string | null;
  created_at: string;
  updated_at: string;
}

export interface PauseRow {
  pause_id: string;
  session_id: string;
  paused_at: string;
  resumed_at: string | null;
  reason: string | null;
}

/** Columns a start or an edit may set; the list is fixed so names never come from input. */
export const SESSION_COLUMNS = [
  'intent_text', 'state', 'closed_at', 'source', 'origin_source', 'origin_ref', 'origin_session_id', 'plate_item_id', 'task_id',
  'goal_id', 'project_id', 'goal_selection', 'project_selection', 'goal_inferred_at', 'project_inferred_at', 'work_mode_override',
  'visibility', 'user_tags_json', 'estimated_duration_min', 'estimated_completion', 'due_date', 'closing_note', 'description',
  'actual_duration_min',
] as const;
export type SessionChanges = Partial<Pick<SessionRow, (typeof SESSION_COLUMNS)[number]>>;

export interface NewSession extends SessionChanges {
  workspace_id: string;
  actor_id: string;
  intent_text: string;
  started_at: string;
}

export class SessionsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      find: db.prepare('SELECT * FROM sessions WHERE workspace_id = ? AND session_id = ?'),
      current: db.prepare("SELECT * FROM sessions WHERE actor_id = ? AND state IN ('active', 'paused')"),
      pauses: db.prepare('SELECT * FROM session_pauses WHERE session_id = ? ORDER BY paused_at, rowid'),
      addPause: db.prepare('INSERT INTO session_pauses (pause_id, session_id, paused_at, reason) VALUES (?, ?, ?, ?)'),
      endPauses: db.prepare('UPDATE session_pauses SET resumed_at = ? WHERE session_id = ? AND resumed_at IS NULL'),
      withContext: db.prepare(
        'SELECT * FROM sessions WHERE actor_id = ? AND session_id <> ? AND (goal_id IS NOT NULL OR project_id IS NOT NULL) ' +
          'ORDER BY started_at DESC LIMIT 500',
      ),
    };
  }

  insert(session: NewSession): SessionRow {
    const row = { state: 'active', source: 'timer', ...session, session_id: newId('ses'), created_at: session.started_at, updated_at: session.started_at };
    const fixed = ['session_id', 'workspace_id', 'actor_id', 'started_at', 'created_at', 'updated_at'];
    // Absent values keep the table's defaults. Column names are checked against the fixed lists; values are bound.
    const columns = Object.keys(row).filter(
      (key) => (row as Record<string, unknown>)[key] !== undefined && (fixed.includes(key) || (SESSION_COLUMNS as readonly string[]).includes(key)),
    );
    this.db
      .prepare(`INSERT INTO sessions (${columns.join(', ')}) VALUES (${columns.map((c) => `@${c}`).join(', ')})`)
      .run(Object.fromEntries(columns.map((c) => [c, (row as Record<string, unknown>)[c]])));
    return this.find(session.workspace_id, row.session_id)!;
  }

  find(workspaceId: string, sessionId: string): SessionRow | null {
    return (this.stmt.find.get(workspaceId, sessionId) as SessionRow | undefined) ?? null;
  }

  /** The actor's running or paused session, if any (there is at most one). */
  findCurrent(actorId: string): SessionRow | null {
    return (this.stmt.current.get(actorId) as SessionRow | undefined) ?? null;
  }

  listForActor(actorId: string, states: SessionState[], limit: number, offset: number): SessionRow[] {
    const placeholders = states.map(() => '?').join(', ');
    return this.db
      .prepare(`SELECT * FROM sessions WHERE actor_id = ? AND state IN (${placeholders}) AND archived_at IS NULL ORDER BY started_at DESC, rowid DESC LIMIT ? OFFSET ?`)
      .all(actorId, ...states, limit, offset) as SessionRow[];
  }

  /** The actor's other sessions that carry a goal or project, newest first. */
  recentWithContext(actorId: string, exceptSessionId: string): SessionRow[] {
    return this.stmt.withContext.all(actorId, exceptSessionId) as SessionRow[];
  }

  update(sessionId: string, changes: SessionChanges, now: string): void {
    const keys = SESSION_COLUMNS.filter((key) => changes[key] !== undefined);
    if (keys.length === 0) return;
    this.db
      .prepare(`UPDATE sessions SET ${keys.map((key) => `${key} = @${key}`).join(', ')}, updated_at = @now WHERE session_id = @sessionId`)
      .run({ ...Object.fromEntries(keys.map((key) => [key, changes[key]])), now, sessionId });
  }

  pausesOf(sessionId: string): PauseRow[] {
    return this.stmt.pauses.all(sessionId) as PauseRow[];
  }

  addPause(sessionId: string, pausedAt: string, reason: string | null): string {
    const pauseId = newId('pau');
    this.stmt.addPause.run(pauseId, sessionId, pausedAt, reason);
    return pauseId;
  }

  endOpenPauses(sessionId: string, at: string): void {
    this.stmt.endPauses.run(at, sessionId);
  }
}
