import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { apiClient, ApiError } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { formatAgo } from '../../core/i18n/format-ago';
import { Button, IconButton } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Bot, Copy, Plus } from '../../core/ui/icons';
import { SecretDialog } from '../../core/ui/secret-dialog';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import '../../core/layout/settings/settings-page.css';
import { type Agent, budgetBar, ENV_FILE_PATH, envFileText, formatTokens, formatUsd, HOOK_UP_COMMAND, type ModelUsage } from './agent-rules';
import { BudgetEditor } from './budget-editor';
import { type Minted, RegisterAgentDialog } from './register-agent-dialog';
import './agents-page.css';

interface AgentsAnswer {
  data: Agent[];
  workspace_budget_usd_monthly: number | null;
}

function HookUp({ token }: { token: string }) {
  const copyEnvFile = () =>
    navigator.clipboard.writeText(envFileText(token)).then(
      () => toast.success('Environment file copied'),
      () => undefined,
    );
  return (
    <div className="agents-hookup">
      <p>Hook it into any MCP-capable agent (Claude Code, Cursor, Codex CLI…):</p>
      <p className="settings-page__muted">{`Save this as ${ENV_FILE_PATH}, readable only by you — the token stays out of your shell history:`}</p>
      <div className="ui-secret">
        <pre className="ui-secret__value">{envFileText(token)}</pre>
        <IconButton label="Copy environment file" icon={Copy} size="sm" onClick={() => void copyEnvFile()} />
      </div>
      <p className="settings-page__muted">Then run:</p>
      <pre className="agents-hookup__command">{HOOK_UP_COMMAND}</pre>
    </div>
  );
}

function BudgetSummary({ spent, budget, canEdit, onSave }: { spent: number; budget: number | null; canEdit: boolean; onSave: (value: number | null) => Promise<void> }) {
  const bar = budget === null ? null : budgetBar(spent, budget);
  return (
    <Card>
      <dl className="agents-summary">
        <div>
          <dt>This month</dt>
          <dd>{formatUsd(spent)}</dd>
        </div>
        <div>
          <dt>Workspace monthly budget</dt>
          <dd>
            <BudgetEditor budget={budget} label="Workspace monthly budget" canEdit={canEdit} onSave={onSave} />
          </dd>
        </div>
      </dl>
      {bar && (
        <div className="agents-bar" role="meter" aria-label="Spent of the monthly budget" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(bar.percent)}>
          <span className="agents-bar__fill" style={{ width: `${bar.percent}%`, background: bar.over ? '#DC2626' : 'var(--lake)' }} />
        </div>
      )}
      <p className="settings-page__muted">Budgets alert — they never block ingestion. Admins get a notification when a monthly budget is crossed.</p>
    </Card>
  );
}

/** Settings → Agents: register agents with a token shown once, their spend against budgets, usage, deactivation. */
export function AgentsPage() {
  const { t } = useTranslation();
  const { user } = useAuth();
  const canManage = user?.role === 'owner' || user?.role === 'admin';
  const [answer, setAnswer] = useState<AgentsAnswer | null>(null);
  const [usage, setUsage] = useState<{ total_cost_usd: number; by_model: ModelUsage[] } | null>(null);
  const [registering, setRegistering] = useState(false);
  const [minted, setMinted] = useState<Minted | null>(null);
  const [deactivating, setDeactivating] = useState<Agent | null>(null);

  const load = useCallback(() => {
    void Promise.all([
      apiClient.get<AgentsAnswer>('/agents').catch(() => ({ data: [], workspace_budget_usd_monthly: null })),
      apiClient.get<{ data: { total_cost_usd: number; by_model: ModelUsage[] } }>('/agents/usage').then((reply) => reply.data, () => null),
    ]).then(([agents, used]) => {
      setAnswer(agents);
      setUsage(used);
    });
  }, []);
  useEffect(load, [load]);

  const saveWorkspaceBudget = async (value: number | null) => {
    await apiClient.patch('/agents/budget', { workspace_budget_usd_monthly: value });
    toast.success(value === null ? 'Budget cleared' : `Budget set to ${formatUsd(value)}/mo`);
    load();
  };
  const saveAgentBudget = (agent: Agent) => async (value: number | null) => {
    await apiClient.patch(`/agents/${agent.actor_id}`, { budget_usd_monthly: value });
    toast.success('Agent budget updated');
    load();
  };
  const deactivate = async (agent: Agent) => {
    try {
      await apiClient.delete(`/agents/${agent.actor_id}`, { silent: true });
      toast.success(`${agent.display_name} deactivated`);
      load();
    } catch (failure) {
      toast.error(failure instanceof ApiError && failure.message ? failure.message : 'Could not deactivate');
      throw failure;
    }
  };

  const agents = answer?.data ?? [];
  const spent = agents.reduce((sum, agent) => sum + agent.month_cost_usd, 0);

  return (
    <div className="settings-page">
      <header className="settings-page__header">
        <div>
          <h1 className="settings-page__title">Agents</h1>
          <p className="settings-page__subtitle">API tokens and automation identities.</p>
        </div>
        {canManage && (
          <Button tone="primary" icon={Plus} onClick={() => setRegistering(true)}>
            Register agent
          </Button>
        )}
      </header>
      {answer && <BudgetSummary spent={spent} budget={answer.workspace_budget_usd_monthly} canEdit={canManage} onSave={saveWorkspaceBudget} />}
      <Card>
        {answer === null ? (
          <LoadingRegion label="Loading…">
            <Skeleton lines={3} />
          </LoadingRegion>
        ) : agents.length === 0 ? (
          <EmptyState icon={Bot} title="No agents registered yet.">
            Register one to give Claude Code, Cursor, or your CI bot a Zobrin identity — its sessions, activity, and token spend all attribute to it.
          </EmptyState>
        ) : (
          <table className="settings-table">
            <thead>
              <tr>
                <th scope="col">Agent</th>
                <th scope="col">Last seen</th>
                <th scope="col">This month</th>
                <th scope="col">Budget/mo</th>
                <th scope="col">All time</th>
                <th scope="col">
                  <span className="visually-hidden">Actions</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {agents.map((agent) => (
                <tr key={agent.actor_id} className={agent.is_active ? undefined : 'settings-table__faded'}>
                  <td>
                    {agent.is_active ? agent.display_name : <s>{agent.display_name}</s>}
                    <p className="settings-page__muted">{agent.agent_slug}</p>
                  </td>
                  <td>{agent.last_seen_at ? formatAgo(t, new Date(agent.last_seen_at)) : 'never'}</td>
                  <td>{formatUsd(agent.month_cost_usd)}</td>
                  <td>
                    <BudgetEditor budget={agent.budget_usd_monthly} label={`${agent.display_name} monthly budget`} canEdit={canManage && agent.is_active} onSave={saveAgentBudget(agent)} />
                  </td>
                  <td>{`${formatUsd(agent.total_cost_usd)} · ${formatTokens(agent.total_tokens)} tok`}</td>
                  <td>
                    {canManage && agent.is_active && (
                      <Button size="sm" tone="ghost" onClick={() => setDeactivating(agent)}>
                        Deactivate and revoke tokens
                      </Button>
                    )}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </Card>
      {usage && usage.by_model.length > 0 && (
        <Card title={`Last 30 days by model — ${formatUsd(usage.total_cost_usd)} total`}>
          <table className="settings-table">
            <thead>
              <tr>
                <th scope="col">Model</th>
                <th scope="col">Input</th>
                <th scope="col">Output</th>
                <th scope="col">Cache</th>
                <th scope="col">Cost</th>
              </tr>
            </thead>
            <tbody>
              {usage.by_model.map((row) => (
                <tr key={row.model}>
                  <td>{row.model}</td>
                  <td>{formatTokens(row.input_tokens)}</td>
                  <td>{formatTokens(row.output_tokens)}</td>
                  <td>{formatTokens(row.cache_read_tokens + row.cache_write_tokens)}</td>
                  <td>{formatUsd(row.cost_usd)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </Card>
      )}
      <RegisterAgentDialog
        open={registering}
        onOpenChange={setRegistering}
        onMinted={(token) => {
          setRegistering(false);
          setMinted(token);
          load();
        }}
      />
      <SecretDialog
        secret={minted?.token ?? null}
        title="Token minted — copy it now"
        description={minted?.display_name}
        warning="This is the only time the token is shown. Zobrin stores only a hash."
        copyLabel="Copy token"
        onCopied={() => toast.success('Token copied')}
        acknowledgeLabel="Done"
        onAcknowledge={() => setMinted(null)}
      >
        {minted && <HookUp token={minted.token} />}
      </SecretDialog>
      <ConfirmDialog
        open={deactivating !== null}
        onOpenChange={(open) => !open && setDeactivating(null)}
        title={`Deactivate ${deactivating?.display_name ?? ''}?`}
        description="All of its API tokens are revoked immediately. Historical sessions and usage stay attributed to it."
        confirmLabel="Deactivate"
        onConfirm={() => deactivate(deactivating!)}
      />
    </div>
  );
}
