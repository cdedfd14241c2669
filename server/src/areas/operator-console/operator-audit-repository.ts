import type { Db } from '../../infra/database.js';

export type OperatorAction =
  | 'passkey_registered'
  | 'signed_in'
  | 'signed_out'
  | 'email_revealed'
  | 'plan_changed'
  | 'deletion_scheduled'
  | 'deletion_cancelled'
  | 'workspace_deleted'
  | 'violation_cleared'
  | 'backfill_started';

export interface OperatorAuditEntry {
  actor: { user_id: string; email: string };
  action: OperatorAction;
  targetType?: string;
  targetId?: string;
  details?: Record<string, unknown>;
}

export interface OperatorAuditRow {
  event_id: number;
  actor_user_id: string;
  actor_email: string;
  action: OperatorAction;
  target_type: string | null;
  target_id: string | null;
  details: Record<string, unknown>;
  created_at: string;
}

/** What operators did in the console, newest first. */
export class OperatorAuditRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO operator_audit_events (actor_user_id, actor_email, action, target_type, target_id, details_json, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?)`,
      ),
      latest: db.prepare('SELECT * FROM operator_audit_events ORDER BY created_at DESC, event_id DESC LIMIT ?'),
    };
  }

  record(entry: OperatorAuditEntry, now: string): void {
    this.stmt.insert.run(
      entry.actor.user_id, entry.actor.email, entry.action, entry.targetType ?? null, entry.targetId ?? null, JSON.stringify(entry.details ?? {}), now,
    );
  }

  latest(limit: number): OperatorAuditRow[] {
    return (this.stmt.latest.all(limit) as Array<Omit<OperatorAuditRow, 'details'> & { details_json: string }>).map(({ details_json, ...row }) => ({
      ...row,
      details: JSON.parse(details_json) as Record<string, unknown>,
    }));
  }
}
