import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, useLocation } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { syncSource } from './connectors-api';
import { ConnectorsSettingsPage } from './connectors-settings-page';

const toasts = vi.hoisted(() => ({ success: vi.fn(), info: vi.fn(), error: vi.fn() }));
vi.mock('sonner', () => ({ toast: toasts }));
const navigation = vi.hoisted(() => ({ navigateFullPage: vi.fn(), reloadPage: vi.fn() }));
vi.mock('../../core/api/page-location', () => navigation);

function Address() {
  const location = useLocation();
  return <output data-testid="address">{location.pathname + location.search}</output>;
}

function renderPage(address = '/w/acme/settings/connectors') {
  return render(
    <MemoryRouter initialEntries={[address]}>
      <ConnectorsSettingsPage />
      <Address />
    </MemoryRouter>,
  );
}

let server: FakeServer;
const github = { source_type: 'github', configured: true, connected: true, last_sync_at: new Date(Date.now() - 5 * 60_000).toISOString(), events_synced: 12345, sync_error: null, sync_mode: 'scheduled', sync_interval_seconds: 900 };

beforeEach(() => {
  localStorage.setItem('zobrin_access_token', 'access-1');
  sessionStorage.clear();
  vi.clearAllMocks();
  server = installFakeFetch();
  server.on('GET', '/v1/connectors/chat', { body: { data: [] } });
});

const card = (name: string) => screen.getByRole('region', { name });

describe('the Connectors settings page', { timeout: 30_000 }, () => {
  it('shows every source as not available when the server lists none, and no chat section', async () => {
    server.on('GET', '/v1/connectors', { body: { connectors: [] } });
    renderPage();
    expect(await screen.findByRole('region', { name: 'GitHub' })).toBeInTheDocument();
    for (const label of ['GitHub', 'Google Calendar', 'Jira', 'Outlook Calendar']) {
      expect(within(card(label)).getByText('Not available')).toBeInTheDocument();
      expect(card(label)).toHaveTextContent(`Your workspace administrator needs to configure OAuth credentials for ${label} before it can be used.`);
      expect(within(card(label)).queryByRole('button', { name: 'Connect' })).not.toBeInTheDocument();
    }
    expect(screen.queryByText('Chat integrations')).not.toBeInTheDocument();
  });

  it('shows a connected source’s state and follows a sync to its end', async () => {
    let jobReads = 0;
    server.on('GET', '/v1/connectors', { body: { connectors: [github] } });
    server.on('POST', '/v1/connectors/github/sync', { body: { job_id: 'job-1' } });
    server.on('GET', '/v1/jobs/job-1', () => ({ body: { data: { status: ++jobReads < 2 ? 'running' : 'succeeded' } } }));
    renderPage();
    const source = await screen.findByRole('region', { name: 'GitHub' });
    await waitFor(() => expect(within(source).getByText('Connected')).toBeInTheDocument());
    expect(source).toHaveTextContent('Last sync: 5m ago');
    expect(source).toHaveTextContent('Next sync: ~10m');
    expect(source).toHaveTextContent(`Events synced: ${(12345).toLocaleString()}`);

    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      await userEvent.setup({ advanceTimers: vi.advanceTimersByTime }).click(within(source).getByRole('button', { name: 'Sync Now' }));
      expect(within(source).getByRole('button', { name: /Syncing/ })).toBeDisabled();
      await vi.advanceTimersByTimeAsync(3000);
    } finally {
      vi.useRealTimers();
    }
    await waitFor(() => expect(within(source).getByRole('button', { name: 'Sync Now' })).toBeEnabled());
    expect(jobReads).toBe(2);
    expect(server.requestsTo('GET', '/v1/connectors').length).toBeGreaterThanOrEqual(2);
  });

  it('asks before disconnecting, then reloads', async () => {
    server.on('GET', '/v1/connectors', { body: { connectors: [github] } });
    server.on('DELETE', '/v1/connectors/github/disconnect', { body: { ok: true } });
    renderPage();
    const user = userEvent.setup();
    await user.click(await within(await screen.findByRole('region', { name: 'GitHub' })).findByRole('button', { name: 'Disconnect' }));
    const dialog = await screen.findByRole('dialog', { name: 'Disconnect GitHub?' });
    expect(dialog).toHaveTextContent('Previously synced events will remain, but no new events will be imported until you reconnect.');
    await user.click(within(dialog).getByRole('button', { name: 'Disconnect' }));
    await waitFor(() => expect(server.requestsTo('DELETE', '/v1/connectors/github/disconnect')).toHaveLength(1));
    await waitFor(() => expect(server.requestsTo('GET', '/v1/connectors')).toHaveLength(2));
  });

  it('sends the user to the provider when connecting needs a sign-in there, remembering the source', async () => {
    server.on('GET', '/v1/connectors', { body: { connectors: [{ source_type: 'google_calendar', configured: true, connected: false }] } });
    server.on('POST', '/v1/connectors/google_calendar/connect', { body: { data: { needs_oauth: true, oauth_provider: 'google' } } });
    server.on('GET', '/v1/auth/google/link', { body: { data: { url: 'https://accounts.example/authorize' } } });
    renderPage();
    await userEvent.setup().click(await within(await screen.findByRole('region', { name: 'Google Calendar' })).findByRole('button', { name: 'Connect' }));
    await waitFor(() => expect(navigation.navigateFullPage).toHaveBeenCalledWith('https://accounts.example/authorize'));
    expect(sessionStorage.getItem('zobrin_oauth_pending_connector')).toBe('google_calendar');
    expect(sessionStorage.getItem('zobrin_oauth_return_to')).toBe('/settings/connectors');
  });

  it('offers to link the provider account when the server says none is linked', async () => {
    server.on('GET', '/v1/connectors', { body: { connectors: [{ source_type: 'github', configured: true, connected: false }] } });
    server.on('POST', '/v1/connectors/github/connect', { status: 400, body: { error: { code: 'NO_ACCOUNT', message: 'No GitHub account linked' } } });
    renderPage();
    await userEvent.setup().click(await within(await screen.findByRole('region', { name: 'GitHub' })).findByRole('button', { name: 'Connect' }));
    expect(await screen.findByText('No GitHub account linked. Link your GitHub account to enable this connector.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Link GitHub account' })).toBeInTheDocument();
  });

  it('finishes a provider round trip on return, once', async () => {
    sessionStorage.setItem('zobrin_oauth_pending_connector', 'outlook_calendar');
    server.on('GET', '/v1/connectors', { body: { connectors: [] } });
    server.on('POST', '/v1/connectors/outlook_calendar/connect', { body: { data: { needs_oauth: true } } });
    renderPage();
    await waitFor(() => expect(toasts.error).toHaveBeenCalledWith("Microsoft didn't grant the permissions Zobrin needs — try connecting again."));
    expect(server.requestsTo('POST', '/v1/connectors/outlook_calendar/connect')).toHaveLength(1);
    expect(sessionStorage.getItem('zobrin_oauth_pending_connector')).toBeNull();
  });

  it('says once how a chat install went and takes the result out of the address', async () => {
    server.on('GET', '/v1/connectors', { body: { connectors: [] } });
    renderPage('/w/acme/settings/connectors?slack=denied&tab=x');
    await waitFor(() => expect(screen.getByTestId('address')).toHaveTextContent('/w/acme/settings/connectors?tab=x'));
    await waitFor(() => expect(toasts.info).toHaveBeenCalledWith('Slack install was cancelled'));
    expect(toasts.info).toHaveBeenCalledTimes(1);
  });

  it('shows the code form and Disconnect together for a Discord server whose user is not linked, prefilled from the address', async () => {
    server.on('GET', '/v1/connectors', { body: { connectors: [] } });
    server.on('GET', '/v1/connectors/chat', { body: { data: [{ platform: 'discord', name: 'Guild', configured: true, connected: true, linked: false }, { platform: 'slack', configured: false, connected: false }] } });
    server.on('POST', '/v1/connectors/discord/link', { body: { ok: true } });
    renderPage('/w/acme/settings/connectors?discord_link=ab12cd34');
    const discord = await screen.findByRole('region', { name: /Discord/ });
    expect(within(discord).getByRole('textbox', { name: 'Discord code' })).toHaveValue('AB12CD34');
    expect(within(discord).getByRole('button', { name: 'Disconnect' })).toBeInTheDocument();
    expect(card('Slack')).toHaveTextContent('Not configured on this server — see the setup guide for the required environment variables.');
    await userEvent.setup().click(within(discord).getByRole('button', { name: 'Link' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/connectors/discord/link').map((request) => request.json)).toEqual([{ code: 'AB12CD34' }]));
    await waitFor(() => expect(toasts.success).toHaveBeenCalledWith('Discord account linked'));
  });
});

describe('following a sync job', () => {
  const instantly = () => Promise.resolve();

  it.each([
    [{ status: 'cancelled', error_message: 'Stopped by admin' }, 'Stopped by admin'],
    [{ status: 'failed' }, 'Sync failed'],
  ])('rejects a job that ends %j with %s', async (job, message) => {
    server.on('POST', '/v1/connectors/jira/sync', { body: { job_id: 'j2' } });
    server.on('GET', '/v1/jobs/j2', { body: { data: job } });
    await expect(syncSource('jira', instantly)).rejects.toThrow(message);
  });

  it('gives up after 180 seconds of polling every 1.5 s', async () => {
    const waits: number[] = [];
    server.on('POST', '/v1/connectors/jira/sync', { body: { job_id: 'j3' } });
    server.on('GET', '/v1/jobs/j3', { body: { data: { status: 'running' } } });
    await expect(syncSource('jira', async (ms) => void waits.push(ms))).rejects.toThrow('Job j3 did not finish within 180000ms');
    expect(waits).toHaveLength(120);
    expect(new Set(waits)).toEqual(new Set([1500]));
  });
});
