import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { makeUser, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';

const person = (id: string, name: string, extra: Record<string, unknown> = {}) => ({
  actor_id: id, actor_type: 'user', display_name: name, email: `${name.toLowerCase()}@example.com`, avatar_url: null, role: 'member', is_active: true, invite_status: null, ...extra,
});

const ROSTER = [
  person('a-1', 'Ada', { role: 'owner' }),
  person('a-2', 'Bea'),
  person('a-3', 'Helper', { actor_type: 'agent', role: 'agent' }),
  person('inv-1', 'Cy', { invite_status: 'pending' }),
  person('a-4', 'Dee', { is_active: false }),
];

let server: FakeServer;
function serveMembers(role: 'owner' | 'member' = 'owner') {
  server = installFakeFetch();
  serveSignedIn(server, { user: makeUser({ role }), workspace: makeWorkspace({ entitlements: { max_members: 100, team_reports: true, org_risk_digest: false, agent_tracking: true, retention_days: 3650, session_graph: true } }) });
  // Later routes win, and a route without a query matches any query: the plain list goes first.
  server.on('GET', '/v1/team/members', { body: { data: ROSTER.filter((each) => each.is_active && !each.invite_status) } });
  server.on('GET', '/v1/team/members?include=all', { body: { data: ROSTER } });
}

describe('the members page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./members-settings-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it("gives the owner's row a badge, others a role picker and Deactivate, agents their mark, and lists deactivated apart", async () => {
    serveMembers();
    renderAppAt('/w/acme/settings/members');
    const ada = (await screen.findByText('Ada')).closest('li')!;
    expect(within(ada).queryByRole('button', { name: 'Deactivate' })).not.toBeInTheDocument();
    expect(within(ada).getByText('Owner')).toBeInTheDocument();
    const bea = screen.getByText('Bea').closest('li')!;
    expect(within(bea).getByRole('combobox', { name: 'Role of Bea' })).toBeInTheDocument();
    expect(within(bea).getByRole('button', { name: 'Deactivate' })).toBeInTheDocument();
    expect(within(screen.getByText('Helper').closest('li')!).getByLabelText('AI agent')).toBeInTheDocument();
    const deactivated = await screen.findByRole('region', { name: 'Deactivated' });
    expect(within(deactivated).getByText('Dee')).toBeInTheDocument();
  });

  it("links each member's name to their profile, but not an open invitation's", async () => {
    serveMembers();
    renderAppAt('/w/acme/settings/members');
    expect(await screen.findByRole('link', { name: 'Bea' })).toHaveAttribute('href', '/w/acme/members/a-2');
    expect(screen.queryByRole('link', { name: 'Cy' })).not.toBeInTheDocument();
    expect(screen.getByText('Cy')).toBeInTheDocument();
  });

  it('links who is working now to their profile', async () => {
    serveMembers();
    server.on('GET', '/v1/team/activity', {
      body: {
        data: [
          {
            actor_id: 'a-2', display_name: 'Bea', avatar_url: null, show_session_in_activity: false, last_session: null,
            active_session: { session_id: null, intent_text: null, state: 'active', started_at: '2026-12-16T09:00:00Z', project_name: 'Launch', goal_title: null },
          },
        ],
      },
    });
    renderAppAt('/w/acme/settings/members');
    await userEvent.setup().click(await screen.findByRole('radio', { name: 'Now' }));
    expect(await screen.findByRole('link', { name: 'Bea' })).toHaveAttribute('href', '/w/acme/members/a-2');
    expect(screen.getByText('Launch')).toBeInTheDocument();
  });

  it('resends an invitation and reads "Sent!" afterwards', async () => {
    const user = userEvent.setup();
    serveMembers();
    server.on('POST', '/v1/team/members/inv-1/resend-invite', { body: { ok: true } });
    renderAppAt('/w/acme/settings/members');
    const cy = (await screen.findByText('Cy')).closest('li')!;
    await user.click(within(cy).getByRole('button', { name: 'Resend' }));
    expect(await within(cy).findByRole('button', { name: 'Sent!' })).toBeInTheDocument();
  });

  it("blocks a 'Join my team' invite to a member's address, allows it to start their own, and shows the link", async () => {
    const user = userEvent.setup();
    serveMembers();
    server.on('POST', '/v1/team/members', { status: 201, body: { data: { invite_url: 'http://localhost:3000/login?email=bea%40example.com' } } });
    renderAppAt('/w/acme/settings/members');
    await user.click(await screen.findByRole('button', { name: 'Invite member' }));
    const dialog = screen.getByRole('dialog', { name: 'Invite someone to Zobrin' });
    await user.type(within(dialog).getByLabelText('Display name'), 'Bea');
    await user.type(within(dialog).getByLabelText('Email'), 'BEA@example.com');
    expect(within(dialog).getByText('Bea is already a member with this email.')).toBeInTheDocument();
    expect(within(dialog).getByRole('button', { name: 'Send invite' })).toBeDisabled();
    await user.click(within(dialog).getByRole('radio', { name: /Start their own/ }));
    await user.click(within(dialog).getByRole('button', { name: 'Send link' }));
    expect(await within(dialog).findByText('http://localhost:3000/login?email=bea%40example.com')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/team/members')[0]!.json).toEqual({ email: 'BEA@example.com', display_name: 'Bea', mode: 'start_own' });
    expect(within(dialog).getByRole('button', { name: 'Done' })).toBeInTheDocument();
  });

  it('shows a member no role pickers or Deactivate', async () => {
    serveMembers('member');
    renderAppAt('/w/acme/settings/members');
    await screen.findByText('Bea');
    expect(screen.queryByRole('button', { name: 'Deactivate' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Invite member' })).not.toBeInTheDocument();
    await waitFor(() => expect(server.requestsTo('GET', '/v1/team/members?include=all')).toHaveLength(0));
  });
});
