import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { type FakeServer, installFakeFetch } from '../../test/fake-fetch';
import { makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';
import { parentChoices } from './team-details-card';

const TEAM = {
  team_id: 't2', name: 'Platform', prefix: 'PLT', parent_team_id: 't1', parent_name: 'Engineering', member_ids: ['act_lena', 'act_bea'], created_at: '2026-03-01T00:00:00.000Z',
  handle: null, color: null, description: null,
};
const rosterRow = (actor_id: string, display_name: string, is_lead: boolean) => ({ actor_id, display_name, role: 'member', is_lead, is_active: true });
const person = (actor_id: string, display_name: string, extra: Record<string, unknown> = {}) => ({
  actor_id, display_name, email: `${actor_id}@example.com`, role: 'member', avatar_url: null, actor_type: 'user', ...extra,
});
const CAPACITY = {
  totals: { headcount: 2, available_minutes: 9600, committed_minutes: 1200, tracked_minutes: 0, absence_minutes: 480, committed_pct: 13, tracked_pct: 0 },
  teams: [], people: [],
};

function serveTeam(role: 'admin' | 'member', capacity: { status?: number; body: unknown }): FakeServer {
  const server = installFakeFetch();
  serveSignedIn(server, { user: makeUser({ role }) });
  server.on('GET', '/v1/teams/t2', { body: { data: TEAM } });
  server.on('GET', '/v1/teams/t2/members', { body: { data: [rosterRow('act_lena', 'Lena', true), rosterRow('act_bea', 'Bea', false)] } });
  server.on('GET', '/v1/team/members', { body: { data: [person('act_lena', 'Lena'), person('act_bea', 'Bea'), person('act_cy', 'Cy'), person('act_bot', 'Bot', { actor_type: 'agent', role: 'agent', email: '' })] } });
  server.on('GET', '/v1/reports/capacity', capacity);
  server.on('GET', '/v1/teams/t2/workflow-statuses', { body: { data: [] } });
  server.on('GET', '/v1/teams/t2/work-types', { body: { data: [] } });
  server.on('GET', '/v1/teams', {
    body: { data: [{ ...TEAM, parent_name: undefined }, { team_id: 't3', name: 'Build tools', prefix: null, parent_team_id: 't2', member_ids: ['act_bea'], created_at: TEAM.created_at, depth: 2 }, { team_id: 't4', name: 'Design', prefix: null, parent_team_id: 't1', member_ids: [], created_at: TEAM.created_at, depth: 1 }] },
  });
  server.on('GET', '/v1/goals?team_id=t2', { body: { data: [{ goal_id: 'g1', title: 'Faster builds', status: 'active' }, { goal_id: 'g2', title: 'Old cleanup', status: 'completed' }] } });
  server.on('GET', '/v1/teams/t2/notification-preferences', { body: { data: NOTICES } });
  server.on('GET', '/v1/teams/t2/workflow-transitions', { body: { data: [] } });
  return server;
}

const NOTICES = [
  { event_type: 'team.goal_assigned', label: 'Goal assigned to team', audience: 'all_members' },
  { event_type: 'team.goal_completed', label: 'Team goal completed', audience: 'leads_only' },
  { event_type: 'team.goal_at_risk', label: 'Team goal at risk', audience: 'all_members' },
];
const status = (status_id: string, name: string, position: number) => ({ status_id, name, category: 'unstarted', color: '#6B7280', is_default: position === 0, position, task_count: 0 });
const STATUSES = [status('s_todo', 'To do', 0), status('s_doing', 'Doing', 1), status('s_done', 'Done', 2)];
const move = (from_status_id: string, to_status_id: string) => ({ from_status_id, to_status_id });

/** A team on a three-status workflow whose only allowed move is "To do" → "Doing". */
function serveWorkflow(role: 'admin' | 'member', leads = false): FakeServer {
  const server = serveTeam(role, { body: { data: CAPACITY } });
  server.on('GET', '/v1/teams/t2/workflow-statuses', { body: { data: STATUSES } });
  server.on('GET', '/v1/teams/t2/workflow-transitions', { body: { data: [move('s_todo', 's_doing')] } });
  server.on('GET', '/v1/teams', { body: { data: [{ ...TEAM, parent_name: undefined, depth: 1, can_report_on: leads }] } });
  return server;
}

describe('the team page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./team-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('shows where the team sits, its members with their leads and its capacity, and lets an admin change them', async () => {
    const server = serveTeam('admin', { body: { data: CAPACITY } });
    server.on('PATCH', '/v1/teams/t2/members/act_bea', { body: { data: { is_lead: true } } });
    server.on('POST', '/v1/teams/t2/members', { body: { data: { team_id: 't2', member_ids: [] } } });

    renderAppAt('/w/acme/teams/t2');
    expect(await screen.findByRole('heading', { name: 'Platform (PLT)', level: 1 }, { timeout: 30_000 })).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Engineering' })).toHaveAttribute('href', '/w/acme/teams/t1');
    const rows = within(await screen.findByRole('list', { name: 'Team members' })).getAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual(['LenaLeadRemove leadRemove', 'BeaMake leadRemove']);

    // Only the teams right below this one are its sub-teams; its goals link to their pages.
    const subTeams = within(await screen.findByRole('region', { name: 'Sub-teams' }));
    expect(subTeams.getAllByRole('listitem').map((item) => item.textContent)).toEqual(['Build tools1 member']);
    expect(subTeams.getByRole('link', { name: 'Build tools' })).toHaveAttribute('href', '/w/acme/teams/t3');
    const goals = within(screen.getByRole('region', { name: 'Assigned goals' }));
    expect(goals.getAllByRole('listitem').map((item) => item.textContent)).toEqual(['Faster builds', 'Old cleanupCompleted']);
    expect(goals.getByRole('link', { name: 'Faster builds' })).toHaveAttribute('href', '/w/acme/goals/g1');

    const capacityCall = server.requestsTo('GET', '/v1/reports/capacity')[0]!;
    expect(capacityCall.path).toMatch(/scope=team&team_id=t2$/);
    expect(await screen.findByText('People')).toBeInTheDocument();
    expect(screen.getByText('160h')).toBeInTheDocument();
    expect(screen.getByText('8.0h')).toBeInTheDocument();

    await userEvent.click(within(rows[1]!).getByRole('button', { name: 'Make lead' }));
    await waitFor(() => expect(server.requestsTo('PATCH', '/v1/teams/t2/members/act_bea').map((request) => request.json)).toEqual([{ is_lead: true }]));

    await userEvent.click(screen.getByRole('combobox', { name: 'Add member' }));
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toEqual(['Cy']);
    await userEvent.click(screen.getByRole('option', { name: 'Cy' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/teams/t2/members').map((request) => request.json)).toEqual([{ actor_id: 'act_cy' }]));
  });

  it('tells a member who leads nothing why capacity is missing, and offers no changes', async () => {
    serveTeam('member', { status: 403, body: { error: { code: 'FORBIDDEN', message: 'Team reports are for the people who lead a team' } } });
    renderAppAt('/w/acme/teams/t2');
    expect(await screen.findByText('Capacity is for people who lead a team.', {}, { timeout: 30_000 })).toBeInTheDocument();
    expect(await screen.findByText('Bea')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Make lead' })).not.toBeInTheDocument();
    expect(screen.queryByRole('combobox', { name: 'Add member' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Edit team' })).not.toBeInTheDocument();
  });

  it('lets an admin give the team a handle, colour and description, keeping a taken handle on its field', async () => {
    const server = serveTeam('admin', { body: { data: CAPACITY } });
    server.once('PATCH', '/v1/teams/t2', { status: 409, body: { error: { code: 'TEAM_HANDLE_TAKEN', message: 'That handle is already in use in this workspace.' } } });
    server.on('PATCH', '/v1/teams/t2', { body: { data: {} } });
    renderAppAt('/w/acme/teams/t2');
    await userEvent.click(await screen.findByRole('button', { name: 'Edit team' }, { timeout: 30_000 }));
    const dialog = within(await screen.findByRole('dialog', { name: 'Edit team' }));
    await userEvent.type(dialog.getByRole('textbox', { name: 'Handle' }), 'Web-Crew');
    await userEvent.click(dialog.getByRole('button', { name: 'Colour #10b981' }));
    await userEvent.type(dialog.getByRole('textbox', { name: 'Description' }), 'Ships the web app.');
    await userEvent.click(dialog.getByRole('button', { name: 'Save' }));
    expect(await dialog.findByText('That handle is already in use in this workspace.')).toBeInTheDocument();
    expect(dialog.getByRole('textbox', { name: 'Handle' })).toHaveAttribute('aria-invalid', 'true');

    server.on('GET', '/v1/teams/t2', { body: { data: { ...TEAM, handle: 'web-crew', color: '#10b981', description: 'Ships the web app.' } } });
    await userEvent.click(dialog.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Edit team' })).not.toBeInTheDocument());
    expect(server.requestsTo('PATCH', '/v1/teams/t2').map((request) => request.json)).toEqual([
      { name: 'Platform', handle: 'web-crew', color: '#10b981', description: 'Ships the web app.', parent_team_id: 't1' },
      { name: 'Platform', handle: 'web-crew', color: '#10b981', description: 'Ships the web app.', parent_team_id: 't1' },
    ]);
    expect(await screen.findByText('@web-crew')).toBeInTheDocument();
  });
});

describe("the team page's notification settings and status transitions", { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./team-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('lets an admin choose who hears about goals and save the allowed moves', async () => {
    const server = serveWorkflow('admin');
    server.on('PUT', '/v1/teams/t2/notification-preferences', (request) => ({ body: { data: NOTICES.map((entry, index) => ({ ...entry, ...(request.json as { preferences: object[] }).preferences[index] })) } }));
    server.on('PUT', '/v1/teams/t2/workflow-transitions', (request) => ({ body: { data: (request.json as { transitions: unknown[] }).transitions } }));
    renderAppAt('/w/acme/teams/t2');

    await userEvent.click(await screen.findByRole('combobox', { name: 'Team goal at risk' }, { timeout: 30_000 }));
    await userEvent.click(screen.getByRole('option', { name: 'Leads only' }));
    await waitFor(() => expect(server.requestsTo('PUT', '/v1/teams/t2/notification-preferences').map((request) => request.json)).toEqual([{
      preferences: [
        { event_type: 'team.goal_assigned', audience: 'all_members' },
        { event_type: 'team.goal_completed', audience: 'leads_only' },
        { event_type: 'team.goal_at_risk', audience: 'leads_only' },
      ],
    }]));
    expect(screen.getByRole('combobox', { name: 'Team goal at risk' })).toHaveTextContent('Leads only');

    const fromTodo = within(await screen.findByRole('group', { name: 'From To do' }));
    expect(fromTodo.getByRole('checkbox', { name: 'Doing' })).toBeChecked();
    expect(fromTodo.getByRole('checkbox', { name: 'Done' })).not.toBeChecked();
    const save = screen.getByRole('button', { name: 'Save transitions' });
    expect(save).toBeDisabled();
    // Ticked out of order, the moves are sent in the list's order.
    await userEvent.click(within(screen.getByRole('group', { name: 'From Doing' })).getByRole('checkbox', { name: 'Done' }));
    await userEvent.click(within(screen.getByRole('group', { name: 'From Done' })).getByRole('checkbox', { name: 'To do' }));
    await userEvent.click(fromTodo.getByRole('checkbox', { name: 'Doing' }));
    await userEvent.click(fromTodo.getByRole('checkbox', { name: 'Doing' }));
    await userEvent.click(save);
    await waitFor(() => expect(server.requestsTo('PUT', '/v1/teams/t2/workflow-transitions').map((request) => request.json)).toEqual([
      { transitions: [move('s_todo', 's_doing'), move('s_doing', 's_done'), move('s_done', 's_todo')] },
    ]));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Save transitions' })).toBeDisabled());

    await userEvent.click(screen.getByRole('button', { name: 'Allow every move' }));
    expect(screen.queryAllByRole('checkbox', { checked: true })).toEqual([]);
    await userEvent.click(screen.getByRole('button', { name: 'Undo changes' }));
    expect(screen.getAllByRole('checkbox', { checked: true })).toHaveLength(3);
  });

  it('puts the earlier audience back when the server refuses the change', async () => {
    const server = serveWorkflow('member', true);
    server.on('PUT', '/v1/teams/t2/notification-preferences', { status: 403, body: { error: { code: 'FORBIDDEN', message: "Only owners, admins and the team's leads can change a team's notification settings" } } });
    renderAppAt('/w/acme/teams/t2');
    await userEvent.click(await screen.findByRole('combobox', { name: 'Goal assigned to team' }, { timeout: 30_000 }));
    await userEvent.click(screen.getByRole('option', { name: 'Leads only' }));
    await waitFor(() => expect(server.requestsTo('PUT', '/v1/teams/t2/notification-preferences')).toHaveLength(1));
    await waitFor(() => expect(screen.getByRole('combobox', { name: 'Goal assigned to team' })).toHaveTextContent('All members'));
  });

  it('shows a member who leads nothing the settings and moves without ways to change them', async () => {
    serveWorkflow('member');
    renderAppAt('/w/acme/teams/t2');
    const moves = within(await screen.findByRole('list', { name: 'Allowed moves' }, { timeout: 30_000 }));
    expect(moves.getAllByRole('listitem').map((row) => row.textContent)).toEqual(['From To do→ Doing', 'From Doing→ No further move', 'From Done→ No further move']);
    expect(screen.getByText('Team goal completed').nextSibling).toHaveTextContent('Leads only');
    expect(screen.queryByRole('combobox', { name: 'Team goal completed' })).not.toBeInTheDocument();
    expect(screen.queryByRole('checkbox')).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Save transitions' })).not.toBeInTheDocument();
  });
});

describe('where a team may be moved', () => {
  const team = (team_id: string, parent_team_id: string | null) => ({ team_id, name: team_id, parent_team_id, member_ids: [] });
  it('offers every team but itself and those below it, however deep', () => {
    const teams = [team('eng', null), team('web', 'eng'), team('tools', 'web'), team('deep', 'tools'), team('sales', null), team('ops', 'eng')];
    expect(parentChoices(teams, 'web').map((t) => t.team_id)).toEqual(['eng', 'sales', 'ops']);
    expect(parentChoices(teams, 'eng').map((t) => t.team_id)).toEqual(['sales']);
  });
});
