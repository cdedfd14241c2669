import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';

const settings = (extra: Record<string, unknown> = {}) => ({
  name: 'Acme', slug: 'acme', preferred_locale: null, default_timezone: null, default_session_visibility: 'normal', min_session_visibility: null,
  profile: {}, default_first_day_of_week: null, default_working_hours_start: null, default_working_hours_end: null, default_working_days: null,
  show_session_in_activity: true, logo_url: null, logo_background: null, archived_at: null, scheduled_deletion_at: null, plan: 'Local', ...extra,
});

let server: FakeServer;
function serveDanger(role: 'owner' | 'admin' | 'member', record = settings()) {
  server = installFakeFetch();
  serveSignedIn(server, { user: makeUser({ role }) });
  server.on('GET', '/v1/workspaces/me/settings', { body: { data: record } });
}

describe('the Danger Zone page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./danger-zone-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('schedules deletion only once the workspace URL is typed, then offers to cancel it', async () => {
    const user = userEvent.setup();
    serveDanger('owner');
    server.on('POST', '/v1/workspaces/me/schedule-deletion', { body: { data: settings({ scheduled_deletion_at: '2027-01-16T10:00:00.000Z' }) } });
    server.on('DELETE', '/v1/workspaces/me/schedule-deletion', { body: { data: settings() } });
    renderAppAt('/w/acme/settings/danger');
    await user.click(await screen.findByRole('button', { name: 'Schedule deletion…' }));
    const confirm = await screen.findByRole('button', { name: 'Schedule deletion' });
    const field = screen.getByRole('textbox', { name: 'Workspace URL' });
    await user.type(field, 'acm');
    expect(confirm).toBeDisabled();
    await user.type(field, 'e');
    await user.click(confirm);
    await waitFor(() => expect(server.requestsTo('POST', '/v1/workspaces/me/schedule-deletion')[0]?.json).toEqual({ confirm_slug: 'acme' }));
    expect(await screen.findByText(/Scheduled for deletion on/)).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Cancel deletion' }));
    expect(await screen.findByRole('button', { name: 'Schedule deletion…' })).toBeInTheDocument();
    expect(server.requestsTo('DELETE', '/v1/workspaces/me/schedule-deletion')).toHaveLength(1);
  });

  it('archives after asking, and unarchives', async () => {
    const user = userEvent.setup();
    serveDanger('owner');
    server.on('POST', '/v1/workspaces/me/archive', { body: { data: settings({ archived_at: '2026-12-17T10:00:00.000Z' }) } });
    server.on('POST', '/v1/workspaces/me/unarchive', { body: { data: settings() } });
    renderAppAt('/w/acme/settings/danger');
    await user.click(await screen.findByRole('button', { name: 'Archive workspace' }));
    expect(server.requestsTo('POST', '/v1/workspaces/me/archive')).toHaveLength(0);
    await user.click(await screen.findByRole('button', { name: 'Archive' }));
    expect(await screen.findByText(/Workspace archived on/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Unarchive workspace' }));
    expect(await screen.findByRole('button', { name: 'Archive workspace' })).toBeInTheDocument();
  });

  it.each([
    ['admin', true],
    ['member', false],
  ] as const)('tells the role %s that only the owner can act', async (role, seesState) => {
    serveDanger(role, settings({ scheduled_deletion_at: '2027-01-16T10:00:00.000Z' }));
    renderAppAt('/w/acme/settings/danger');
    expect(await screen.findByText('Only the workspace owner can archive or delete this workspace.')).toBeInTheDocument();
    if (seesState) {
      expect(await screen.findByRole('button', { name: 'Cancel deletion' })).toBeDisabled();
      expect(screen.getByRole('button', { name: 'Archive workspace' })).toBeDisabled();
    } else {
      expect(screen.queryByRole('button', { name: /Archive|deletion/ })).not.toBeInTheDocument();
      expect(server.requestsTo('GET', '/v1/workspaces/me/settings')).toHaveLength(0);
    }
  });
});
