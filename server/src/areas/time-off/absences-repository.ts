import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type AbsenceKind = 'vacation' | 'sick' | 'holiday' | 'parental' | 'other';

export interface AbsenceRow {
  absence_id: string;
  workspace_id: string;
  /** null for a company closure. */
  actor_id: string | null;
  booked_by_actor_id: string;
  kind: AbsenceKind;
  starts_on: string;
  ends_on: string;
  day_fraction: number;
  note: string | null;
  created_at: string;
}

export interface AbsenceListRow extends AbsenceRow {
  display_name: string | null;
}

export interface NewAbsence {
  workspaceId: string;
  actorId: string | null;
  bookedBy: string;
  kind: AbsenceKind;
  startsOn: string;
  endsOn: string;
  dayFraction: number;
  note: string | null;
  now: string;
}

const LIST_SQL = `SELECT a.*, u.display_name FROM absences a
  LEFT JOIN members m ON m.actor_id = a.actor_id LEFT JOIN users u ON u.user_id = m.user_id
  WHERE a.workspace_id = @workspaceId AND a.starts_on <= @to AND a.ends_on >= @from`;

/** Time off and company closures; all SQL of the area. */
export class AbsencesRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO absences (absence_id, workspace_id, actor_id, booked_by_actor_id, kind, starts_on, ends_on, day_fraction, note, created_at) ' +
          'VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare('SELECT * FROM absences WHERE workspace_id = ? AND absence_id = ?'),
      remove: db.prepare('DELETE FROM absences WHERE absence_id = ?'),
      teammates: db
        .prepare('SELECT DISTINCT other.actor_id FROM team_members mine JOIN team_members other ON other.team_id = mine.team_id WHERE mine.actor_id = ?')
        .pluck(),
      overlapping: db.prepare(
        'SELECT actor_id, starts_on, ends_on, day_fraction FROM absences WHERE workspace_id = ? AND starts_on <= ? AND ends_on >= ?',
      ),
    };
  }

  insert(input: NewAbsence): AbsenceRow {
    const absenceId = newId('abs');
    this.stmt.insert.run(
      absenceId, input.workspaceId, input.actorId, input.bookedBy, input.kind, input.startsOn, input.endsOn, input.dayFraction, input.note, input.now,
    );
    return this.find(input.workspaceId, absenceId)!;
  }

  find(workspaceId: string, absenceId: string): AbsenceRow | null {
    return (this.stmt.find.get(workspaceId, absenceId) as AbsenceRow | undefined) ?? null;
  }

  remove(absenceId: string): void {
    this.stmt.remove.run(absenceId);
  }

  /**
   * Entries touching the window, oldest first: every one (actorIds null), or those of the named people plus
   * the company closures, which concern everyone.
   */
  list(workspaceId: string, from: string, to: string, actorIds: string[] | null): AbsenceListRow[] {
    const params: Record<string, unknown> = { workspaceId, from, to };
    let who = '';
    if (actorIds) {
      actorIds.forEach((actorId, i) => (params[`actor${i}`] = actorId));
      who = ` AND (a.actor_id IS NULL OR a.actor_id IN (${actorIds.map((_, i) => `@actor${i}`).join(', ') || 'NULL'}))`;
    }
    return this.db.prepare(`${LIST_SQL}${who} ORDER BY a.starts_on, a.created_at`).all(params) as AbsenceListRow[];
  }

  /** The people who share a team with the actor. */
  teammates(actorId: string): string[] {
    return this.stmt.teammates.all(actorId) as string[];
  }

  /** Every entry of the workspace that touches the window, for the capacity arithmetic. */
  overlapping(workspaceId: string, from: string, to: string): Pick<AbsenceRow, 'actor_id' | 'starts_on' | 'ends_on' | 'day_fraction'>[] {
    return this.stmt.overlapping.all(workspaceId, to, from) as Pick<AbsenceRow, 'actor_id' | 'starts_on' | 'ends_on' | 'day_fraction'>[];
  }
}
