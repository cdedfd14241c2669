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

describe('where a team may be moved', () => {
  const team = (team_id: string, parent_team_id: string | null) => ({ team_id, name: team_id, parent_team_id, member_ids: [] });
  it('offers every team but itself and those below it, however deep', () => {
    const teams = [team('eng', null), team('web', 'eng'), team('tools', 'web'), team('deep', 'tools'), team('sales', null), team('ops', 'eng')];
    expect(parentChoices(teams, 'web').map((t) => t.team_id)).toEqual(['eng', 'sales', 'ops']);
    expect(parentChoices(teams, 'eng').map((t) => t.team_id)).toEqual(['sales']);
  });
});
