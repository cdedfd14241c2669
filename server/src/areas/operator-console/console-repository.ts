import type { Db } from '../../infra/database.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';

export interface ConsoleWorkspaceRow {
  workspace_id: string;
  name: string;
  slug: string;
  plan: string | null;
  member_count: number;
  created_at: string;
  archived_at: string | null;
  scheduled_deletion_at: string | null;
}

export interface ViolationRow {
  violation_id: number;
  bucket: string;
  key: string;
  count: number;
  first_at_ms: number;
  last_at_ms: number;
  cleared_at_ms: number | null;
}

export interface CoverageRow {
  entity_type: string;
  entries: number;
  embedded: number;
}

// A page of workspaces with their active human members counted in one grouped pass, not per row.
const WORKSPACE_COLUMNS = `p.workspace_id, p.name, p.slug, p.plan, COALESCE(m.member_count, 0) AS member_count,
  p.created_at, p.archived_at, p.scheduled_deletion_at`;
const MEMBER_COUNTS = `LEFT JOIN (
    SELECT workspace_id, COUNT(*) AS member_count FROM members
     WHERE is_active = 1 AND role <> 'agent' AND workspace_id IN (SELECT workspace_id FROM page)
     GROUP BY workspace_id
  ) m ON m.workspace_id = p.workspace_id`;

/** The server-wide reads and writes of the operator console: every workspace, not one. */
export class ConsoleRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      counts: db.prepare(
        `SELECT (SELECT COUNT(*) FROM workspaces) AS workspaces, (SELECT COUNT(*) FROM users) AS users, (SELECT COUNT(*) FROM sessions) AS sessions`,
      ),
      coverage: db.prepare(
        `SELECT e.entity_type, COUNT(*) AS entries, COUNT(v.entry_id) AS embedded
           FROM search_entries e LEFT JOIN search_embeddings v ON v.entry_id = e.entry_id AND (@model IS NULL OR v.model = @model)
          GROUP BY e.entity_type ORDER BY e.entity_type`,
      ),
      workspaces: db.prepare(
        `WITH page AS (
           SELECT * FROM workspaces
            WHERE @search IS NULL OR instr(lower(name), @search) > 0 OR instr(slug, @search) > 0
            ORDER BY created_at DESC, workspace_id LIMIT @limit OFFSET @offset
         )
         SELECT ${WORKSPACE_COLUMNS} FROM page p ${MEMBER_COUNTS} ORDER BY p.created_at DESC, p.workspace_id`,
      ),
      workspaceTotal: db
        .prepare('SELECT COUNT(*) FROM workspaces WHERE @search IS NULL OR instr(lower(name), @search) > 0 OR instr(slug, @search) > 0')
        .pluck(),
      scheduled: db.prepare(
        `WITH page AS (
           SELECT * FROM workspaces WHERE scheduled_deletion_at IS NOT NULL ORDER BY scheduled_deletion_at, workspace_id LIMIT @limit
         )
         SELECT ${WORKSPACE_COLUMNS} FROM page p ${MEMBER_COUNTS} ORDER BY p.scheduled_deletion_at, p.workspace_id`,
      ),
      owner: db.prepare(
        `SELECT m.*, u.email FROM members m JOIN users u ON u.user_id = m.user_id
          WHERE m.workspace_id = ? AND m.role = 'owner' ORDER BY m.is_active DESC, m.created_at LIMIT 1`,
      ),
      openViolations: db.prepare('SELECT * FROM rate_limit_violations WHERE cleared_at_ms IS NULL ORDER BY last_at_ms DESC LIMIT ?'),
      violation: db.prepare('SELECT * FROM rate_limit_violations WHERE violation_id = ?'),
      clearViolation: db.prepare('UPDATE rate_limit_violations SET cleared_at_ms = ? WHERE violation_id = ? AND cleared_at_ms IS NULL'),
      liftLimit: db.prepare('DELETE FROM rate_limit_hits WHERE bucket = ? AND key = ?'),
    };
  }

  counts(): { workspaces: number; users: number; sessions: number } {
    return this.stmt.counts.get() as { workspaces: number; users: number; sessions: number };
  }

  /** Search entries per entity type and how many carry a vector of the model (of any model when null). */
  embeddingCoverage(model: string | null): CoverageRow[] {
    return this.stmt.coverage.all({ model }) as CoverageRow[];
  }

  workspaces(search: string | null, limit: number, offset: number): { rows: ConsoleWorkspaceRow[]; total: number } {
    const term = search ? search.toLowerCase() : null;
    return {
      rows: this.stmt.workspaces.all({ search: term, limit, offset }) as ConsoleWorkspaceRow[],
      total: this.stmt.workspaceTotal.get({ search: term }) as number,
    };
  }

  scheduledDeletions(limit: number): ConsoleWorkspaceRow[] {
    return this.stmt.scheduled.all({ limit }) as ConsoleWorkspaceRow[];
  }

  /** The workspace's owner with their e-mail address. */
  owner(workspaceId: string): (MemberRow & { email: string }) | null {
    return (this.stmt.owner.get(workspaceId) as (MemberRow & { email: string }) | undefined) ?? null;
  }

  openViolations(limit: number): ViolationRow[] {
    return this.stmt.openViolations.all(limit) as ViolationRow[];
  }

  violation(violationId: number): ViolationRow | null {
    return (this.stmt.violation.get(violationId) as ViolationRow | undefined) ?? null;
  }

  /** Marks the violation cleared and forgets the subject's counted events, so its limit starts afresh. */
  clearViolation(violation: ViolationRow, nowMs: number): void {
    this.stmt.clearViolation.run(nowMs, violation.violation_id);
    this.stmt.liftLimit.run(violation.bucket, violation.key);
  }
}
