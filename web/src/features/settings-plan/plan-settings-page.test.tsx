import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { makeUser, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';

const entitlements = { max_members: 100, team_reports: true, org_risk_digest: false, agent_tracking: true, retention_days: 3650, session_graph: true };

let server: FakeServer;
function servePlan(role: 'owner' | 'admin', intent: string | null) {
  server = installFakeFetch();
  serveSignedIn(server, { user: makeUser({ role }), workspace: { ...makeWorkspace({ entitlements }), plan: 'Local', intent } as ReturnType<typeof makeWorkspace> });
  server.on('GET', '/v1/team/members', { body: { data: [{ actor_id: 'a-1' }, { actor_id: 'a-2' }] } });
}

describe('the Plan & billing page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./plan-settings-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('shows the plan, its quotas with the members used, and says plainly that there is no payment', async () => {
    servePlan('owner', 'team');
    renderAppAt('/w/acme/settings/plan');
    const plan = await screen.findByRole('region', { name: 'Current plan' });
    expect(within(plan).getByText('Local')).toBeInTheDocument();
    expect(await within(plan).findByText('2 of 100')).toBeInTheDocument();
    expect(screen.getByRole('region', { name: 'Billing' })).toHaveTextContent('there is no payment here');
    expect(screen.queryByRole('button', { name: 'Turn on team features' })).not.toBeInTheDocument();
  });

  it('lets the owner turn on team features', async () => {
    servePlan('owner', 'personal');
    server.on('POST', '/v1/workspaces/me/enable-team', { body: { data: { ...makeWorkspace({ entitlements }), intent: 'team' } } });
    renderAppAt('/w/acme/settings/plan');
    await userEvent.setup().click(await screen.findByRole('button', { name: 'Turn on team features' }));
    expect(server.requestsTo('POST', '/v1/workspaces/me/enable-team')).toHaveLength(1);
  });

  it('tells anyone else why they cannot', async () => {
    servePlan('admin', 'personal');
    renderAppAt('/w/acme/settings/plan');
    expect(await screen.findByText(/Only the workspace owner can turn on team features/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Turn on team features' })).not.toBeInTheDocument();
  });
});
