import { screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../../test/fake-fetch';
import { setMediaMatcher } from '../../../test/fake-media';
import { makeUser, renderAppAt, serveSignedIn } from '../../../test/render-app';
import { NARROW_QUERY } from '../use-media-query';
import { connectorsBadge } from './use-connectors-badge';

describe('connectorsBadge', () => {
  it.each([
    ['nothing connected', [{ source_type: 'github', connected: false }], null],
    [
      'a sync error on a connected source',
      [
        { source_type: 'github', connected: true },
        { source_type: 'google_calendar', connected: true, sync_error: 'expired' },
      ],
      { kind: 'sync-error', source: 'Google Calendar' },
    ],
    [
      'an error on a source that is not connected is ignored',
      [
        { source_type: 'jira', connected: false, sync_error: 'old' },
        { source_type: 'github', connected: true, last_sync_at: null },
      ],
      { kind: 'connected', count: 1, lastSync: null },
    ],
    [
      'the latest sync among connected sources',
      [
        { source_type: 'github', connected: true, last_sync_at: '2026-01-01T10:00:00Z' },
        { source_type: 'jira', connected: true, last_sync_at: '2026-01-02T10:00:00Z' },
      ],
      { kind: 'connected', count: 2, lastSync: new Date('2026-01-02T10:00:00Z') },
    ],
  ])('%s', (_, connectors, badge) => {
    expect(connectorsBadge(connectors)).toEqual(badge);
  });
});

describe('SettingsLayout', () => {
  it('titles the connectors count with the last sync', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    const fiveMinutesAgo = new Date(Date.now() - 5 * 60_000 - 1_000).toISOString();
    server.on('GET', '/v1/connectors', { body: { connectors: [{ source_type: 'github', connected: true, last_sync_at: fiveMinutesAgo }] } });
    renderAppAt('/w/acme/settings/profile');
    expect(await screen.findByTitle('1 connected · last sync 5m ago')).toHaveTextContent('1');
  });

  it('shows a red dot titled with the failing source', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/connectors', { body: { connectors: [{ source_type: 'jira', connected: true, sync_error: 'x' }] } });
    renderAppAt('/w/acme/settings/profile');
    expect(await screen.findByTitle('Sync error on Jira')).toHaveClass('settings-nav__error-dot');
  });

  it.each([
    ['owner', ['Profile', 'Security', 'Notifications', 'Connectors', 'Files', 'Time off', 'General', 'Members', 'Agents', 'Plan', 'Rate cards', 'Skills', 'Audit log', 'Privacy', 'Legal', 'Danger']],
    ['member', ['Profile', 'Security', 'Notifications', 'Connectors', 'Files', 'Time off', 'Privacy', 'Legal']],
  ] as const)('on a narrow viewport shows the short row for an %s', async (role, labels) => {
    setMediaMatcher((query) => query === NARROW_QUERY);
    serveSignedIn(installFakeFetch(), { user: makeUser({ role }) });
    renderAppAt('/w/acme/settings/security');
    const row = await screen.findByRole('navigation', { name: 'Settings' });
    await waitFor(() => expect(Array.from(row.querySelectorAll('a'), (link) => link.textContent)).toEqual(labels));
  });
});
