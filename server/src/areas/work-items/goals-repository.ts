import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type GoalStatus = 'active' | 'completed' | 'cancelled';

export interface GoalRow {
  goal_id: string;
  workspace_id: string;
  title: string;
  parent_goal_id: string | null;
  status: GoalStatus;
  created_by_actor_id: string;
  created_at: string;
  updated_at: string;
}

export class GoalsRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO goals (goal_id, workspace_id, title, parent_goal_id, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare('SELECT * FROM goals WHERE workspace_id = ? AND goal_id = ?'),
      list: db.prepare('SELECT * FROM goals WHERE workspace_id = ? ORDER BY created_at, title'),
      listByStatus: db.prepare('SELECT * FROM goals WHERE workspace_id = ? AND status = ? ORDER BY created_at, title'),
    };
  }

  create(workspaceId: string, actorId: string, title: string, parentGoalId: string | null, now: string): GoalRow {
    const goalId = newId('gol');
    this.stmt.insert.run(goalId, workspaceId, title, parentGoalId, actorId, now, now);
    return this.find(workspaceId, goalId)!;
  }

  find(workspaceId: string, goalId: string): GoalRow | null {
    return (this.stmt.find.get(workspaceId, goalId) as GoalRow | undefined) ?? null;
  }

  list(workspaceId: string, status: GoalStatus | null): GoalRow[] {
    return (status ? this.stmt.listByStatus.all(workspaceId, status) : this.stmt.list.all(workspaceId)) as GoalRow[];
  }
}
