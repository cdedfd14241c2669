import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';
import type { MemberProfile } from './member-profile-api';

const capacity = { available_min: 240, working_day_min: 480, working_hours_start: '09:00', working_hours_end: '17:00', timezone: 'UTC', plate_capacity: 10 };
const plateItem = (id: string, title: string, masked: boolean) => ({
  plate_item_id: id, title, status: 'active', entity_type: 'note', weight_min: 30, position: 1, plate_date: '2026-12-16', masked,
  has_live_session: false, visibility: masked ? 'busy' : 'normal', goal_id: null, goal_title: null, project_id: null, project_name: null,
});

/** The reply as the server shapes it for a teammate: one private item and one private session masked. */
function makeProfile(extra: Partial<MemberProfile> = {}): MemberProfile {
  return {
    actor_id: 'actor-2', actor_type: 'user', display_name: 'Bea Teammate', avatar_url: null, role: 'member', is_active: true, timezone: 'Europe/Madrid',
    today: {
      date: '2026-12-16',
      items: [plateItem('p-1', 'Review the draft', false), plateItem('p-2', 'Busy', true)] as MemberProfile['today']['items'],
      capacity,
      tracked: [],
    },
    recent_sessions: [
      { session_id: null, intent_text: null, masked: true, state: 'closed', started_at: '2026-12-16T10:00:00Z', closed_at: '2026-12-16T10:20:00Z', duration_min: 20, project_name: null, goal_title: null },
      { session_id: 'ses-1', intent_text: 'Write the launch notes', masked: false, state: 'closed', started_at: '2026-12-16T08:00:00Z', closed_at: '2026-12-16T08:45:00Z', duration_min: 45, project_name: 'Launch', goal_title: 'Ship v2' },
    ],
    ...extra,
  };
}

let server: FakeServer;
function serveProfile(reply: { status?: number; body: unknown }) {
  server = installFakeFetch();
  serveSignedIn(server);
  server.on('GET', '/v1/team/members/actor-2/profile', reply);
}

describe("a member's profile page", { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./member-profile-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it("shows the teammate's day with private items only counted, and private sessions as Busy with their time", async () => {
    serveProfile({ body: { data: makeProfile() } });
    renderAppAt('/w/acme/members/actor-2');
    expect(await screen.findByRole('heading', { name: 'Bea Teammate' })).toBeInTheDocument();
    const today = screen.getByRole('region', { name: "Today's day" });
    expect(within(today).getByText('Review the draft')).toBeInTheDocument();
    expect(within(today).getByText('1 private item')).toBeInTheDocument();
    expect(within(today).queryByText('Busy')).not.toBeInTheDocument();

    const sessions = screen.getByRole('region', { name: 'Recent sessions (last 30 days)' });
    const rows = within(sessions).getAllByRole('listitem');
    expect(within(rows[0]!).getByText('Busy')).toBeInTheDocument();
    expect(within(rows[0]!).queryByRole('link')).not.toBeInTheDocument();
    expect(rows[0]).toHaveTextContent('20m');
    expect(within(rows[1]!).getByRole('link', { name: 'Write the launch notes' })).toHaveAttribute('href', '/w/acme/sessions/ses-1');
    expect(rows[1]).toHaveTextContent('Launch · Ship v2');
  });

  it("opens the teammate's day sheet from the Day button", async () => {
    serveProfile({ body: { data: makeProfile() } });
    server.on('GET', '/v1/plate', { body: { data: { date: '2026-12-16', today: [], capacity, carry_forward: { pending_dates: [] }, future: [], history: [] } } });
    server.on('GET', '/v1/timeline', { body: { data: [], activity: [] } });
    renderAppAt('/w/acme/members/actor-2');
    await userEvent.setup().click(await screen.findByRole('button', { name: 'Day' }));
    expect(await screen.findByRole('dialog', { name: "Bea Teammate's day" })).toBeInTheDocument();
  });

  it('says so when nobody has sessions in the last 30 days', async () => {
    serveProfile({ body: { data: makeProfile({ recent_sessions: [] }) } });
    renderAppAt('/w/acme/members/actor-2');
    expect(await screen.findByRole('heading', { name: 'No sessions in the last 30 days' })).toBeInTheDocument();
  });

  it.each([
    [404, 'No such member in this workspace'],
    [500, "Couldn't load this profile"],
  ])('answers a %s with "%s" and a way back to the team', async (status, title) => {
    serveProfile({ status, body: { error: { code: status === 404 ? 'NOT_FOUND' : 'INTERNAL', message: 'Member not found' } } });
    renderAppAt('/w/acme/members/actor-2');
    expect(await screen.findByRole('heading', { name: title })).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Back to the team' })).toHaveAttribute('href', '/w/acme/settings/members');
  });
});
