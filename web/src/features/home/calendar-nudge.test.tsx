import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { type FakeServer, installFakeFetch } from '../../test/fake-fetch';
import { makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';

let server: FakeServer;

const connectors = (configured: boolean, connected: boolean) => ({
  body: { connectors: [{ source_type: 'google_calendar', configured, connected }, { source_type: 'outlook_calendar', configured: true, connected: false }] },
});

function serveHome(userFields: Record<string, unknown>) {
  server = installFakeFetch();
  serveSignedIn(server, { user: makeUser(userFields) });
  server.on('GET', '/v1/plate', { body: { data: { date: '2026-03-02', today: [], capacity: { available_min: 300 }, carry_forward: { pending_dates: [] }, future: [], history: [] } } });
  server.on('GET', '/v1/team/activity', { body: { data: [] } });
}

const daysAgo = (days: number) => new Date(Date.now() - days * 86_400_000).toISOString();
const nudgeText = 'See your meetings alongside your work.';

describe('the calendar nudge', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('../../core/pages/on-demand/home');
  }, 120_000);

  beforeEach(() => sessionStorage.clear());

  it("offers the Google sign-in's calendar while it is available but not connected, and a dismissal posts the hint", async () => {
    serveHome({ oauth_providers: ['microsoft', 'google'], dismissed_hints: { calendar_nudge: daysAgo(8) } });
    server.on('GET', '/v1/connectors', connectors(true, false));
    server.on('POST', '/v1/me/hints/calendar_nudge/dismiss', { body: { data: {} } });
    renderAppAt('/w/acme');
    expect(await screen.findByText(nudgeText)).toBeInTheDocument();
    expect(screen.getByText(/Connect Google Calendar to pull events into your day\./)).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Dismiss calendar suggestion' }));
    expect(screen.queryByText(nudgeText)).not.toBeInTheDocument();
    await waitFor(() => expect(server.requestsTo('POST', '/v1/me/hints/calendar_nudge/dismiss')).toHaveLength(1));
  });

  it.each([
    ['no identity provider', { oauth_providers: [] }, connectors(true, false), 0],
    ['a connected calendar', { oauth_providers: ['google'] }, connectors(true, true), 1],
    ['a calendar this server cannot connect', { oauth_providers: ['google'] }, connectors(false, false), 1],
    ['a dismissal 6 days ago', { oauth_providers: ['google'], dismissed_hints: { calendar_nudge: daysAgo(6) } }, connectors(true, false), 0],
  ])('stays hidden with %s', async (_, fields, reply, connectorReads) => {
    serveHome(fields);
    server.on('GET', '/v1/connectors', reply);
    renderAppAt('/w/acme');
    await screen.findByRole('heading', { name: 'Nothing on your plate yet' });
    await waitFor(() => expect(server.requestsTo('GET', '/v1/connectors')).toHaveLength(connectorReads));
    expect(screen.queryByText(nudgeText)).not.toBeInTheDocument();
  });

  it('finishes a provider round trip started here and shows the nudge again when permissions were refused', async () => {
    serveHome({ oauth_providers: ['google'] });
    sessionStorage.setItem('zobrin_oauth_pending_connector', 'google_calendar');
    server.on('POST', '/v1/connectors/google_calendar/connect', { body: { data: { needs_oauth: true } } });
    renderAppAt('/w/acme');
    expect(await screen.findByText("Google Calendar didn't grant the permissions Zobrin needs — try connecting again.")).toBeInTheDocument();
    expect(await screen.findByText(nudgeText)).toBeInTheDocument();
    expect(sessionStorage.getItem('zobrin_oauth_pending_connector')).toBeNull();
    expect(server.requestsTo('GET', '/v1/connectors')).toHaveLength(0);
  });
});
