import type { Db } from '../../infra/database.js';

export interface DndRow {
  actor_id: string;
  dnd_until: string;
  focus_sprint_id: string | null;
}

/** Silent mode per member: until when, and the focus sprint that set it (if one did). */
export class DndRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      find: db.prepare('SELECT * FROM member_dnd WHERE actor_id = ?'),
      set: db.prepare(
        `INSERT INTO member_dnd (actor_id, dnd_until, focus_sprint_id) VALUES (?, ?, ?)
         ON CONFLICT (actor_id) DO UPDATE SET dnd_until = excluded.dnd_until, focus_sprint_id = excluded.focus_sprint_id`,
      ),
      clear: db.prepare('DELETE FROM member_dnd WHERE actor_id = ?'),
      clearForSprint: db.prepare('DELETE FROM member_dnd WHERE actor_id = ? AND focus_sprint_id = ?'),
    };
  }

  find(actorId: string): DndRow | null {
    return (this.stmt.find.get(actorId) as DndRow | undefined) ?? null;
  }

  set(actorId: string, until: string, focusSprintId: string | null): void {
    this.stmt.set.run(actorId, until, focusSprintId);
  }

  clear(actorId: string): void {
    this.stmt.clear.run(actorId);
  }

  /** Ends silent mode only when this sprint set it (a later manual choice stays). */
  clearForSprint(actorId: string, focusSprintId: string): void {
    this.stmt.clearForSprint.run(actorId, focusSprintId);
  }

  /** True while silent mode lasts at the instant. */
  isSilent(actorId: string, nowMs: number): boolean {
    const row = this.find(actorId);
    return row !== null && Date.parse(row.dnd_until) > nowMs;
  }
}
