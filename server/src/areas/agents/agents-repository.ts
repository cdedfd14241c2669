import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface AgentListRow {
  actor_id: string;
  display_name: string;
  agent_slug: string;
  is_active: number;
  budget_micros_monthly: number | null;
  month_micros: number;
  total_micros: number;
  total_tokens: number;
  last_usage_at: string | null;
  last_session_at: string | null;
}

export interface UsageInput {
  model: string;
  input_tokens: number;
  output_tokens: number;
  cache_read_tokens: number;
  cache_write_tokens: number;
  cost_micros: number;
}

export interface ModelUsageRow {
  model: string;
  input_tokens: number;
  output_tokens: number;
  cache_read_tokens: number;
  cache_write_tokens: number;
  cost_micros: number;
}

/** Agents (members with the role "agent"), their reported model usage, budgets and budget alerts. */
export class AgentsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insertUser: db.prepare('INSERT INTO users (user_id, email, display_name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)'),
      insertMember: db.prepare("INSERT INTO members (actor_id, workspace_id, user_id, role, is_active, created_at) VALUES (?, ?, ?, 'agent', 1, ?)"),
      insertAgent: db.prepare('INSERT INTO agents (actor_id, workspace_id, agent_slug, created_at) VALUES (?, ?, ?, ?)'),
      slugTaken: db.prepare('SELECT 1 FROM agents WHERE workspace_id = ? AND agent_slug = ?'),
      find: db.prepare(
        `SELECT a.actor_id, a.agent_slug, a.budget_micros_monthly, m.is_active, u.display_name FROM agents a
         JOIN members m ON m.actor_id = a.actor_id JOIN users u ON u.user_id = m.user_id WHERE a.workspace_id = ? AND a.actor_id = ?`,
      ),
      // Sums per agent in one pass over each table (grouped sub-selects joined by actor, never per row).
      list: db.prepare(
        `SELECT a.actor_id, u.display_name, a.agent_slug, m.is_active, a.budget_micros_monthly,
           COALESCE(usage.month_micros, 0) AS month_micros, COALESCE(usage.total_micros, 0) AS total_micros,
           COALESCE(usage.total_tokens, 0) AS total_tokens, usage.last_usage_at, runs.last_session_at
         FROM agents a JOIN members m ON m.actor_id = a.actor_id JOIN users u ON u.user_id = m.user_id
         LEFT JOIN (SELECT actor_id, SUM(CASE WHEN occurred_at >= @monthStart THEN cost_micros ELSE 0 END) AS month_micros,
             SUM(cost_micros) AS total_micros, SUM(input_tokens + output_tokens + cache_read_tokens + cache_write_tokens) AS total_tokens,
             MAX(occurred_at) AS last_usage_at
           FROM agent_usage WHERE workspace_id = @workspaceId GROUP BY actor_id) usage ON usage.actor_id = a.actor_id
         LEFT JOIN (SELECT actor_id, MAX(COALESCE(closed_at, started_at)) AS last_session_at FROM sessions
           WHERE workspace_id = @workspaceId AND actor_id IN (SELECT actor_id FROM agents WHERE workspace_id = @workspaceId) GROUP BY actor_id) runs
           ON runs.actor_id = a.actor_id
         WHERE a.workspace_id = @workspaceId ORDER BY m.is_active DESC, u.display_name COLLATE NOCASE`,
      ),
      setBudget: db.prepare('UPDATE agents SET budget_micros_monthly = ? WHERE actor_id = ?'),
      workspaceBudget: db.prepare('SELECT agent_budget_micros_monthly FROM workspaces WHERE workspace_id = ?').pluck(),
      setWorkspaceBudget: db.prepare('UPDATE workspaces SET agent_budget_micros_monthly = ? WHERE workspace_id = ?'),
      deactivate: db.prepare('UPDATE members SET is_active = 0 WHERE actor_id = ?'),
      insertUsage: db.prepare(
        `INSERT INTO agent_usage (usage_id, workspace_id, actor_id, model, input_tokens, output_tokens, cache_read_tokens, cache_write_tokens, cost_micros, occurred_at)
         VALUES (@usageId, @workspaceId, @actorId, @model, @input_tokens, @output_tokens, @cache_read_tokens, @cache_write_tokens, @cost_micros, @now)`,
      ),
      agentSpend: db.prepare('SELECT COALESCE(SUM(cost_micros), 0) FROM agent_usage WHERE actor_id = ? AND occurred_at >= ?').pluck(),
      workspaceSpend: db.prepare('SELECT COALESCE(SUM(cost_micros), 0) FROM agent_usage WHERE workspace_id = ? AND occurred_at >= ?').pluck(),
      byModel: db.prepare(
        `SELECT model, SUM(input_tokens) AS input_tokens, SUM(output_tokens) AS output_tokens, SUM(cache_read_tokens) AS cache_read_tokens,
           SUM(cache_write_tokens) AS cache_write_tokens, SUM(cost_micros) AS cost_micros
         FROM agent_usage WHERE workspace_id = ? AND occurred_at >= ? GROUP BY model ORDER BY cost_micros DESC, model`,
      ),
      markAlert: db.prepare('INSERT OR IGNORE INTO agent_budget_alerts (workspace_id, budget_key, month, notified_at) VALUES (?, ?, ?, ?)'),
      clearAlert: db.prepare('DELETE FROM agent_budget_alerts WHERE workspace_id = ? AND budget_key = ? AND month = ?'),
      admins: db.prepare("SELECT actor_id FROM members WHERE workspace_id = ? AND is_active = 1 AND role IN ('owner', 'admin')").pluck(),
    };
  }

  transaction<T>(work: () => T): T {
    return this.db.transaction(work)();
  }

  /** Creates the agent's identity: an account of its own (never signed in to) and its membership. */
  create(workspaceId: string, displayName: string, slug: string, now: string): { actorId: string; userId: string } {
    const userId = newId('usr');
    const actorId = newId('act');
    this.stmt.insertUser.run(userId, `${userId}@agents.invalid`, displayName, now, now);
    this.stmt.insertMember.run(actorId, workspaceId, userId, now);
    this.stmt.insertAgent.run(actorId, workspaceId, slug, now);
    return { actorId, userId };
  }

  isSlugTaken(workspaceId: string, slug: string): boolean {
    return this.stmt.slugTaken.get(workspaceId, slug) !== undefined;
  }

  find(workspaceId: string, actorId: string) {
    return (this.stmt.find.get(workspaceId, actorId) as { actor_id: string; agent_slug: string; budget_micros_monthly: number | null; is_active: number; display_name: string } | undefined) ?? null;
  }

  list(workspaceId: string, monthStart: string): AgentListRow[] {
    return this.stmt.list.all({ workspaceId, monthStart }) as AgentListRow[];
  }

  setBudget(actorId: string, micros: number | null): void {
    this.stmt.setBudget.run(micros, actorId);
  }

  workspaceBudget(workspaceId: string): number | null {
    return (this.stmt.workspaceBudget.get(workspaceId) as number | null | undefined) ?? null;
  }

  setWorkspaceBudget(workspaceId: string, micros: number | null): void {
    this.stmt.setWorkspaceBudget.run(micros, workspaceId);
  }

  deactivate(actorId: string): void {
    this.stmt.deactivate.run(actorId);
  }

  insertUsage(workspaceId: string, actorId: string, usage: UsageInput, now: string): void {
    this.stmt.insertUsage.run({ usageId: newId('agu'), workspaceId, actorId, ...usage, now });
  }

  agentSpend(actorId: string, since: string): number {
    return this.stmt.agentSpend.get(actorId, since) as number;
  }

  workspaceSpend(workspaceId: string, since: string): number {
    return this.stmt.workspaceSpend.get(workspaceId, since) as number;
  }

  usageByModel(workspaceId: string, since: string): ModelUsageRow[] {
    return this.stmt.byModel.all(workspaceId, since) as ModelUsageRow[];
  }

  /** True the first time a budget is marked crossed in a month. */
  markAlert(workspaceId: string, budgetKey: string, month: string, now: string): boolean {
    return this.stmt.markAlert.run(workspaceId, budgetKey, month, now).changes === 1;
  }

  /** A changed budget can be crossed (and announced) again this month. */
  clearAlert(workspaceId: string, budgetKey: string, month: string): void {
    this.stmt.clearAlert.run(workspaceId, budgetKey, month);
  }

  admins(workspaceId: string): string[] {
    return this.stmt.admins.all(workspaceId) as string[];
  }
}
