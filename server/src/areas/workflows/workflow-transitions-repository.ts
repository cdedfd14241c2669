import type { Db } from '../../infra/database.js';

export interface Transition {
  from_status_id: string;
  to_status_id: string;
}

/** The moves a team allows between its workflow statuses. */
export class WorkflowTransitionsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      list: db.prepare(
        `SELECT t.from_status_id, t.to_status_id FROM workflow_transitions t
           JOIN workflow_statuses f ON f.status_id = t.from_status_id JOIN workflow_statuses s ON s.status_id = t.to_status_id
          WHERE t.team_id = ? ORDER BY f.position, s.position`,
      ),
      clear: db.prepare('DELETE FROM workflow_transitions WHERE team_id = ?'),
      insert: db.prepare('INSERT OR IGNORE INTO workflow_transitions (team_id, from_status_id, to_status_id) VALUES (?, ?, ?)'),
    };
  }

  list(teamId: string): Transition[] {
    return this.stmt.list.all(teamId) as Transition[];
  }

  replace(teamId: string, transitions: readonly Transition[]): void {
    this.db.transaction(() => {
      this.stmt.clear.run(teamId);
      for (const move of transitions) this.stmt.insert.run(teamId, move.from_status_id, move.to_status_id);
    })();
  }
}
