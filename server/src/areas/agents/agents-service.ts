import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { badRequest, conflict, forbidden, found } from '../../infra/errors.js';
import { hashSecret, newToken } from '../../infra/secrets.js';
import type { TokensRepository } from '../auth/tokens-repository.js';
import type { NotificationsService } from '../notifications/notifications-service.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { AgentsRepository, UsageInput } from './agents-repository.js';

export type TokenScope = 'report_only' | 'workspace';

export interface UsageReport {
  model: string;
  input_tokens?: number;
  output_tokens?: number;
  cache_read_tokens?: number;
  cache_write_tokens?: number;
  cost_usd: number;
}

/** Agent API tokens do not expire; deactivating the agent revokes them. */
const AGENT_TOKEN_EXPIRES_AT = '9999-12-31T23:59:59.999Z';
const USAGE_WINDOW_DAYS = 30;
export const BUDGET_CROSSED_TYPE = 'agent_budget_crossed';
const WORKSPACE_BUDGET_KEY = 'workspace';

const isManager = (member: MemberRow) => member.role === 'owner' || member.role === 'admin';
const toMicros = (usd: number) => Math.round(usd * 1_000_000);
const toUsd = (micros: number) => micros / 1_000_000;
const usd = (amount: number) => `$${amount >= 100 ? Math.round(amount) : amount.toFixed(2)}`;

/**
 * Agents: registered by owners and admins with a token shown once (only its hash is kept), priced by the usage
 * they report, held to optional monthly budgets that alert admins once per crossing and never refuse usage.
 */
export class AgentsService {
  constructor(
    private readonly deps: { clock: Clock; agents: AgentsRepository; tokens: TokensRepository; notifications: NotificationsService },
  ) {}

  list(member: MemberRow) {
    const monthStart = this.monthStart();
    const data = this.deps.agents.list(member.workspace_id, monthStart).map((row) => {
      const lastSeen = [row.last_usage_at, row.last_session_at].filter((at): at is string => at !== null).sort().at(-1) ?? null;
      return {
        actor_id: row.actor_id,
        actor_type: 'agent' as const,
        display_name: row.display_name,
        agent_slug: row.agent_slug,
        is_active: row.is_active === 1,
        last_seen_at: lastSeen,
        month_cost_usd: toUsd(row.month_micros),
        budget_usd_monthly: row.budget_micros_monthly === null ? null : toUsd(row.budget_micros_monthly),
        total_cost_usd: toUsd(row.total_micros),
        total_tokens: row.total_tokens,
      };
    });
    const budget = this.deps.agents.workspaceBudget(member.workspace_id);
    return { data, workspace_budget_usd_monthly: budget === null ? null : toUsd(budget) };
  }

  usage(member: MemberRow) {
    const since = isoAt(this.deps.clock.now() - USAGE_WINDOW_DAYS * 86_400_000);
    const byModel = this.deps.agents.usageByModel(member.workspace_id, since).map((row) => ({
      model: row.model,
      input_tokens: row.input_tokens,
      output_tokens: row.output_tokens,
      cache_read_tokens: row.cache_read_tokens,
      cache_write_tokens: row.cache_write_tokens,
      cost_usd: toUsd(row.cost_micros),
    }));
    return { total_cost_usd: byModel.reduce((sum, row) => sum + row.cost_usd, 0), by_model: byModel };
  }

  register(member: MemberRow, request: { display_name: string; agent_slug: string; token_scope: TokenScope }) {
    this.requireManager(member, 'register agents');
    const name = request.display_name.trim();
    const slug = request.agent_slug.trim();
    if (name === '') throw badRequest('Display name must not be blank');
    if (!/^[a-z0-9]+(-[a-z0-9]+)*$/.test(slug)) throw badRequest('Slug may hold lower-case letters and digits joined by single hyphens');
    const { agents, tokens } = this.deps;
    if (agents.isSlugTaken(member.workspace_id, slug)) throw conflict('AGENT_SLUG_TAKEN', 'An agent with this slug already exists');
    const now = isoAt(this.deps.clock.now());
    const token = newToken('zag');
    const actorId = agents.transaction(() => {
      const created = agents.create(member.workspace_id, name, slug, now);
      const family = tokens.createFamily({
        userId: created.userId, workspaceId: member.workspace_id, actorId: created.actorId, deviceType: 'agent', deviceName: slug, scope: request.token_scope, now,
      });
      tokens.addAccessToken(family.family_id, hashSecret(token), AGENT_TOKEN_EXPIRES_AT);
      return created.actorId;
    });
    return { actor_id: actorId, display_name: name, agent_slug: slug, token_scope: request.token_scope, token };
  }

  setWorkspaceBudget(member: MemberRow, budgetUsd: number | null) {
    this.requireManager(member, 'set agent budgets');
    this.deps.agents.transaction(() => {
      this.deps.agents.setWorkspaceBudget(member.workspace_id, budgetUsd === null ? null : toMicros(budgetUsd));
      this.deps.agents.clearAlert(member.workspace_id, WORKSPACE_BUDGET_KEY, this.month());
    });
    return { workspace_budget_usd_monthly: budgetUsd };
  }

  setAgentBudget(member: MemberRow, actorId: string, budgetUsd: number | null) {
    this.requireManager(member, 'set agent budgets');
    const agent = found(this.deps.agents.find(member.workspace_id, actorId), 'Agent');
    this.deps.agents.transaction(() => {
      this.deps.agents.setBudget(agent.actor_id, budgetUsd === null ? null : toMicros(budgetUsd));
      this.deps.agents.clearAlert(member.workspace_id, agent.actor_id, this.month());
    });
    return { actor_id: agent.actor_id, budget_usd_monthly: budgetUsd };
  }

  /** Deactivates the agent and revokes all of its tokens at once; its sessions and usage stay attributed to it. */
  deactivate(member: MemberRow, actorId: string): void {
    this.requireManager(member, 'deactivate agents');
    const agent = found(this.deps.agents.find(member.workspace_id, actorId), 'Agent');
    const now = isoAt(this.deps.clock.now());
    this.deps.agents.transaction(() => {
      this.deps.agents.deactivate(agent.actor_id);
      this.deps.tokens.revokeActor(agent.actor_id, now);
    });
  }

  /** Records usage an agent reports about itself; budgets only alert, so this never refuses for spend. */
  report(member: MemberRow, report: UsageReport): void {
    if (member.role !== 'agent') throw forbidden('Only agents report model usage');
    const { agents } = this.deps;
    const usage: UsageInput = {
      model: report.model.trim(),
      input_tokens: report.input_tokens ?? 0,
      output_tokens: report.output_tokens ?? 0,
      cache_read_tokens: report.cache_read_tokens ?? 0,
      cache_write_tokens: report.cache_write_tokens ?? 0,
      cost_micros: toMicros(report.cost_usd),
    };
    if (usage.model === '') throw badRequest('Model must not be blank');
    const now = isoAt(this.deps.clock.now());
    agents.transaction(() => {
      agents.insertUsage(member.workspace_id, member.actor_id, usage, now);
      const agent = agents.find(member.workspace_id, member.actor_id);
      const since = this.monthStart();
      if (agent?.budget_micros_monthly != null) {
        this.alertIfCrossed(member.workspace_id, agent.actor_id, agent.budget_micros_monthly, agents.agentSpend(agent.actor_id, since), agent.display_name);
      }
      const workspaceBudget = agents.workspaceBudget(member.workspace_id);
      if (workspaceBudget !== null) {
        this.alertIfCrossed(member.workspace_id, WORKSPACE_BUDGET_KEY, workspaceBudget, agents.workspaceSpend(member.workspace_id, since), null);
      }
    });
  }

  private alertIfCrossed(workspaceId: string, budgetKey: string, budgetMicros: number, spentMicros: number, agentName: string | null): void {
    if (spentMicros < budgetMicros) return;
    if (!this.deps.agents.markAlert(workspaceId, budgetKey, this.month(), isoAt(this.deps.clock.now()))) return;
    const what = agentName === null ? 'The workspace' : agentName;
    for (const adminId of this.deps.agents.admins(workspaceId)) {
      this.deps.notifications.notify(adminId, BUDGET_CROSSED_TYPE, {
        title: `${what} crossed its monthly agent budget`,
        body: `${usd(toUsd(spentMicros))} spent this month against a budget of ${usd(toUsd(budgetMicros))}.`,
        budget_key: budgetKey,
        spent_usd: toUsd(spentMicros),
        budget_usd: toUsd(budgetMicros),
      });
    }
  }

  private requireManager(member: MemberRow, what: string): void {
    if (!isManager(member)) throw forbidden(`Only owners and admins can ${what}`);
  }

  /** The calendar month (UTC) that budgets count in. */
  private month(): string {
    return isoAt(this.deps.clock.now()).slice(0, 7);
  }

  private monthStart(): string {
    return `${this.month()}-01T00:00:00.000Z`;
  }
}
