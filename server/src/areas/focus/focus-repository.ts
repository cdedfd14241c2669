import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type FocusEndReason = 'completed' | 'cancelled';

export interface FocusSprintRow {
  focus_sprint_id: string;
  workspace_id: string;
  actor_id: string;
  session_id: string | null;
  plate_item_id: string | null;
  planned_minutes: number;
  auto_dnd: number;
  started_at: string;
  ended_at: string | null;
  end_reason: FocusEndReason | null;
}

export type NewFocusSprint = Omit<FocusSprintRow, 'focus_sprint_id' | 'ended_at' | 'end_reason'>;

export class FocusRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO focus_sprints (focus_sprint_id, workspace_id, actor_id, session_id, plate_item_id, planned_minutes, auto_dnd, started_at)
         VALUES (@focus_sprint_id, @workspace_id, @actor_id, @session_id, @plate_item_id, @planned_minutes, @auto_dnd, @started_at)`,
      ),
      find: db.prepare('SELECT * FROM focus_sprints WHERE actor_id = ? AND focus_sprint_id = ?'),
      open: db.prepare('SELECT * FROM focus_sprints WHERE actor_id = ? AND ended_at IS NULL ORDER BY started_at DESC'),
      end: db.prepare('UPDATE focus_sprints SET ended_at = ?, end_reason = ? WHERE focus_sprint_id = ? AND ended_at IS NULL'),
    };
  }

  insert(sprint: NewFocusSprint): FocusSprintRow {
    const focus_sprint_id = newId('fcs');
    this.stmt.insert.run({ ...sprint, focus_sprint_id });
    return this.find(sprint.actor_id, focus_sprint_id)!;
  }

  find(actorId: string, sprintId: string): FocusSprintRow | null {
    return (this.stmt.find.get(actorId, sprintId) as FocusSprintRow | undefined) ?? null;
  }

  /** Sprints without an end, newest first (normally at most one). */
  open(actorId: string): FocusSprintRow[] {
    return this.stmt.open.all(actorId) as FocusSprintRow[];
  }

  end(sprintId: string, at: string, reason: FocusEndReason): boolean {
    return this.stmt.end.run(at, reason, sprintId).changes === 1;
  }
}
