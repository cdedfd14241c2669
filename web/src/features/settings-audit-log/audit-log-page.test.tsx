import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';

const event = (id: string, extra: Record<string, unknown> = {}) => ({
  audit_id: id, action: 'login', actor_name: 'Bea', entity_type: 'team_member', entity_id: 'act_12345678abcdef', created_at: new Date().toISOString(), changes: {}, metadata: {}, ...extra,
});

let server: FakeServer;

describe('the audit log page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./audit-log-page');
  }, 120_000);
  beforeEach(() => {
    localStorage.clear();
    server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/team/members', { body: { data: [] } });
  });

  it('reads events in the past tense, names a missing actor "Unknown user", pages on, and offers no more after the last page', async () => {
    const user = userEvent.setup();
    server.on('GET', '/v1/audit-log', (request) =>
      request.path.includes('cursor=c1')
        ? { body: { data: [event('e3', { action: 'logout' })], meta: { next_cursor: null } } }
        : { body: { data: [event('e1'), event('e2', { action: 'update', actor_name: null, entity_type: 'workspace', changes: { name: { from: 'A', to: 'B' } } })], meta: { next_cursor: 'c1' } } },
    );
    renderAppAt('/w/acme/settings/audit-log');
    expect(await screen.findByText('2 events (more available)')).toBeInTheDocument();
    const rows = within(screen.getByRole('list', { name: 'Events' })).getAllByRole('listitem');
    expect(rows[0]).toHaveTextContent('Bea logged in team_member');
    expect(rows[1]).toHaveTextContent('Unknown user updated workspace');
    await user.click(within(rows[1]!).getByRole('button', { name: 'Show details' }));
    expect(within(rows[1]!).getByText(/"to": "B"/)).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Load more' }));
    expect(await screen.findByText('3 events')).toBeInTheDocument();
    expect(screen.getByText(/logged out/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Load more' })).not.toBeInTheDocument();
  });

  it('sends no "from" for All time and shows the empty text', async () => {
    const user = userEvent.setup();
    server.on('GET', '/v1/audit-log', { body: { data: [], meta: { next_cursor: null } } });
    renderAppAt('/w/acme/settings/audit-log');
    expect(await screen.findByText('No events match these filters.')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Range: Last 7 days' }));
    await user.click(screen.getByRole('menuitem', { name: 'All time' }));
    expect(await screen.findByRole('button', { name: 'Range: All time' })).toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/audit-log?limit=50')).toHaveLength(1);
  });
});
