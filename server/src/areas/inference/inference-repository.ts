import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface InferenceRow {
  inference_id: string;
  workspace_id: string;
  actor_id: string;
  inference_type: string;
  entity_type: string;
  entity_id: string;
  predicted_value_json: string;
  confidence: number;
  status: 'pending' | 'confirmed' | 'dismissed';
  created_at: string;
}

export interface PendingRow extends InferenceRow {
  entity_label: string | null;
  entity_started_at: string | null;
}

export interface GraphSessionRow {
  session_id: string;
  actor_id: string;
  intent_text: string;
  visibility: string;
  goal_id: string | null;
  project_id: string | null;
  started_at: string;
  closed_at: string | null;
  actual_duration_min: number | null;
}

/** Pending guesses and what the intelligence page reads; every statement bound. */
export class InferenceRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      // A guess already judged is never made again for the same session and kind.
      upsert: db.prepare(
        `INSERT INTO inferences (inference_id, workspace_id, actor_id, inference_type, entity_type, entity_id, predicted_value_json, confidence, created_at)
         VALUES (@inferenceId, @workspaceId, @actorId, @inferenceType, @entityType, @entityId, @value, @confidence, @now)
         ON CONFLICT (entity_type, entity_id, inference_type) DO UPDATE SET predicted_value_json = excluded.predicted_value_json, confidence = excluded.confidence
         WHERE inferences.status = 'pending'`,
      ),
      pending: db.prepare(
        `SELECT i.*, s.intent_text AS entity_label, s.started_at AS entity_started_at
           FROM inferences i LEFT JOIN sessions s ON i.entity_type = 'session' AND s.session_id = i.entity_id
          WHERE i.actor_id = ? AND i.status = 'pending' ORDER BY i.confidence DESC, i.created_at DESC LIMIT ?`,
      ),
      find: db.prepare(`SELECT * FROM inferences WHERE inference_id = ? AND actor_id = ? AND status = 'pending'`),
      resolve: db.prepare(`UPDATE inferences SET status = ?, actual_value_json = ?, resolved_at = ? WHERE inference_id = ? AND status = 'pending'`),
      graphSessions: db.prepare(
        `SELECT session_id, actor_id, intent_text, visibility, goal_id, project_id, started_at, closed_at, actual_duration_min
           FROM sessions WHERE workspace_id = ? AND started_at >= ? AND archived_at IS NULL ORDER BY started_at DESC LIMIT ?`,
      ),
      ownIntents: db.prepare(`SELECT intent_text FROM sessions WHERE actor_id = ? AND started_at >= ? ORDER BY started_at DESC LIMIT 2000`).pluck(),
      taskTitles: db.prepare(`SELECT title FROM tasks WHERE workspace_id = ? ORDER BY updated_at DESC LIMIT 2000`).pluck(),
      projectNames: db.prepare(`SELECT project_id AS id, name FROM projects WHERE workspace_id = ?`),
      goalTitles: db.prepare(`SELECT goal_id AS id, title AS name FROM goals WHERE workspace_id = ?`),
    };
  }

  savePending(row: { workspaceId: string; actorId: string; inferenceType: string; entityType: string; entityId: string; value: unknown; confidence: number }, now: string): void {
    this.stmt.upsert.run({ ...row, inferenceId: newId('inf'), value: JSON.stringify(row.value), now });
  }

  pending(actorId: string, limit: number): PendingRow[] {
    return this.stmt.pending.all(actorId, limit) as PendingRow[];
  }

  findPending(actorId: string, inferenceId: string): InferenceRow | null {
    return (this.stmt.find.get(inferenceId, actorId) as InferenceRow | undefined) ?? null;
  }

  resolve(inferenceId: string, status: 'confirmed' | 'dismissed', actualValue: unknown, now: string): boolean {
    return this.stmt.resolve.run(status, actualValue === undefined ? null : JSON.stringify(actualValue), now, inferenceId).changes > 0;
  }

  /** The workspace's sessions since `since`, newest first. */
  graphSessions(workspaceId: string, since: string, limit: number): GraphSessionRow[] {
    return this.stmt.graphSessions.all(workspaceId, since, limit) as GraphSessionRow[];
  }

  /** The texts concepts are drawn from: the member's own intents and the workspace's task titles. */
  entityTexts(workspaceId: string, actorId: string, since: string): string[] {
    return [...(this.stmt.ownIntents.all(actorId, since) as string[]), ...(this.stmt.taskTitles.all(workspaceId) as string[])];
  }

  names(kind: 'project' | 'goal', workspaceId: string): Map<string, string> {
    const rows = (kind === 'project' ? this.stmt.projectNames : this.stmt.goalTitles).all(workspaceId) as Array<{ id: string; name: string }>;
    return new Map(rows.map((row) => [row.id, row.name]));
  }
}
