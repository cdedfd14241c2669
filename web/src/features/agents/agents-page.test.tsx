import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';

const TOKEN = 'zag_minted-secret-value-0123456789';

describe('the agents page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./agents-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('shows the token once with an environment file, then forgets it and resets the form', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/agents', {
      body: {
        data: [{
          actor_id: 'agent-1', display_name: 'Nightly CI', agent_slug: 'nightly-ci', is_active: true, last_seen_at: null,
          month_cost_usd: 150.4, budget_usd_monthly: null, total_cost_usd: 12.345, total_tokens: 1_234_567,
        }],
        workspace_budget_usd_monthly: 100,
      },
    });
    server.on('GET', '/v1/agents/usage', { body: { data: { total_cost_usd: 0, by_model: [] } } });
    server.on('POST', '/v1/agents', { status: 201, body: { data: { actor_id: 'agent-2', display_name: 'Claude Code — backend repo', agent_slug: 'claude-code-backend-repo', token_scope: 'report_only', token: TOKEN } } });

    renderAppAt('/w/acme/settings/agents');
    const row = await screen.findByRole('row', { name: /Nightly CI/ });
    expect(row).toHaveTextContent('never$150—$12.35 · 1.2M tok');
    expect(screen.getByRole('meter', { name: 'Spent of the monthly budget' })).toHaveAttribute('aria-valuenow', '100');
    expect(screen.queryByText('Last 30 days by model', { exact: false })).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Register agent' }));
    let dialog = await screen.findByRole('dialog', { name: 'Register an agent' });
    await userEvent.type(within(dialog).getByLabelText('Display name'), 'Claude Code — backend repo');
    expect(within(dialog).getByLabelText('Slug')).toHaveValue('claude-code-backend-repo');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Register & mint token' }));

    const minted = await screen.findByRole('dialog', { name: 'Token minted — copy it now' });
    expect(server.requestsTo('POST', '/v1/agents')[0]!.json).toEqual({ display_name: 'Claude Code — backend repo', agent_slug: 'claude-code-backend-repo', token_scope: 'report_only' });
    expect(within(minted).getByText(`ZOBRIN_API_TOKEN=${TOKEN}`)).toBeInTheDocument();
    expect(within(minted).getByText(/claude mcp add zobrin/).textContent).not.toContain(TOKEN);
    await userEvent.click(within(minted).getByRole('button', { name: 'Done' }));
    expect(screen.queryByText(TOKEN, { exact: false })).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Register agent' }));
    dialog = await screen.findByRole('dialog', { name: 'Register an agent' });
    expect(within(dialog).getByLabelText('Display name')).toHaveValue('');
    expect(within(dialog).getByLabelText('Slug')).toHaveValue('');
    expect(within(dialog).getByRole('button', { name: 'Register & mint token' })).toBeDisabled();
  });

  it('refuses a negative budget with its message', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/agents', { body: { data: [], workspace_budget_usd_monthly: null } });
    server.on('GET', '/v1/agents/usage', { body: { data: { total_cost_usd: 0, by_model: [] } } });
    renderAppAt('/w/acme/settings/agents');
    expect(await screen.findByText('No agents registered yet.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: /Workspace monthly budget/ }));
    await userEvent.type(screen.getByRole('textbox', { name: 'Workspace monthly budget' }), '-5{Enter}');
    expect(await screen.findByText('Budget must be a non-negative number')).toBeInTheDocument();
    expect(server.requestsTo('PATCH', '/v1/agents/budget')).toHaveLength(0);
  });
});
