import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { type FakeServer, installFakeFetch } from '../../test/fake-fetch';
import { makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';

const emptyPlate = (date: string, today: unknown[] = []) => ({
  body: { data: { date, today, capacity: { available_min: 300, plate_capacity: 25, timezone: 'UTC' }, carry_forward: { pending_dates: [] }, future: [], history: [] } },
});

const mate = (id: string, name: string, extra: Record<string, unknown> = {}) => ({
  actor_id: id, display_name: name, avatar_url: null, show_session_in_activity: true, active_session: null, last_session: null, ...extra,
});

let server: FakeServer;

function serveHome(workspace = makeWorkspace()) {
  server = installFakeFetch();
  serveSignedIn(server, { workspace });
  server.on('GET', '/v1/plate', emptyPlate('2026-03-02'));
  server.on('GET', '/v1/tasks?limit=20&status=pending,in_progress&sort=recent', { body: { data: [] } });
}

describe('the home page team aids', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('../../core/pages/on-demand/home');
  }, 120_000);

  beforeEach(() => localStorage.clear());

  it("opens on the team tab with who is working, and puts a note on a teammate's plate", async () => {
    serveHome();
    server.on('GET', '/v1/team/activity', {
      body: {
        data: [
          mate('a-2', 'Bea', { active_session: { session_id: 's-9', intent_text: 'Fixing the invoice export', project_name: 'Billing', goal_title: 'Q3 close' } }),
          mate('a-3', 'cy', { last_session: { session_id: 's-4', intent_text: 'Reading specs', closed_at: new Date(Date.now() - 2 * 3_600_000).toISOString() } }),
          mate('a-4', '', {}),
        ],
      },
    });
    server.on('GET', '/v1/plate?actor_id=a-2', emptyPlate('2026-03-02', [{ plate_item_id: 'p1', title: 'Ship export', status: 'active', position: 0, entity_type: 'note', masked: false }, { plate_item_id: 'p2', title: '', status: 'active', position: 1, entity_type: 'note', masked: true }]));
    server.on('GET', '/v1/timeline?actor_id=a-2&date=2026-03-02', { body: { data: [] } });
    server.on('POST', '/v1/plate/assign', { status: 201, body: { data: { plate_item_id: 'p3' } } });

    renderAppAt('/w/acme?tab=team');
    const team = await screen.findByRole('region', { name: 'Team' });
    expect(within(team).getByRole('button', { name: /Bea is in a session/ })).toHaveAttribute('aria-expanded', 'true');
    expect(within(team).getByText('Teammates who opted in.')).toBeInTheDocument();
    expect(within(team).getByRole('link', { name: 'Fixing the invoice export' })).toHaveAttribute('href', '/w/acme/sessions/s-9');
    expect(within(team).getByText('Billing · Q3 close')).toBeInTheDocument();
    expect(within(team).getByText(/Last seen 2h ago/)).toBeInTheDocument();
    expect(within(team).getByText('No recent activity')).toBeInTheDocument();

    await userEvent.click(within(team).getAllByRole('button', { name: /Day/ })[0]!);
    const sheet = await screen.findByRole('dialog', { name: "Bea's day" });
    expect(await within(sheet).findByText('Ship export')).toBeInTheDocument();
    expect(within(sheet).getByText('1 private item')).toBeInTheDocument();
    await userEvent.type(within(sheet).getByRole('textbox', { name: "Add to Bea's plate" }), 'Review the export{Enter}');
    await waitFor(() => expect(server.requestsTo('POST', '/v1/plate/assign').map((request) => request.json)).toEqual([{ assignee_id: 'a-2', title: 'Review the export' }]));
    expect(await screen.findByText("Added to Bea's plate.")).toBeInTheDocument();
  });

  it('hides every intent when the first teammate does not share session details', async () => {
    serveHome();
    server.on('GET', '/v1/team/activity', {
      body: { data: [mate('a-2', 'Bea', { show_session_in_activity: false, active_session: { session_id: 's-9', intent_text: 'Secret' } }), mate('a-3', 'Cy', { active_session: { session_id: 's-8', intent_text: 'Open work' } })] },
    });
    renderAppAt('/w/acme?tab=team');
    const team = await screen.findByRole('region', { name: 'Team' });
    expect(within(team).getByRole('button', { name: /2 teammates in sessions right now/ })).toBeInTheDocument();
    expect(within(team).getByText('Teammates who opted in — project & goal only, no session details.')).toBeInTheDocument();
    expect(within(team).queryByRole('link', { name: 'Open work' })).not.toBeInTheDocument();
    expect(within(team).queryByRole('button', { name: /Add a comment/ })).not.toBeInTheDocument();
  });

  it('asks a team workspace without teammates to invite one, until dismissed', async () => {
    serveHome(makeWorkspace({ intent: 'team', session_disclosure: { headline: 'Only time totals are shared' } }));
    server.on('GET', '/v1/team/activity', { body: { data: [] } });
    renderAppAt('/w/acme');
    const card = await screen.findByRole('note', {}, { timeout: 30_000 });
    expect(card).toHaveTextContent("Using Zobrin with your team? Invite them once you've had a look around — Only time totals are shared");
    expect(within(card).getByRole('link', { name: 'Invite a teammate' })).toHaveAttribute('href', '/w/acme/settings/members');
    expect(screen.queryByRole('region', { name: 'Team' })).not.toBeInTheDocument();
    await userEvent.click(within(card).getByRole('button', { name: 'Dismiss invite suggestion' }));
    expect(screen.queryByText(/Using Zobrin with your team/)).not.toBeInTheDocument();
    expect(localStorage.getItem('zobrin_team_invite_card_dismissed')).toBe('1');
  });
});
