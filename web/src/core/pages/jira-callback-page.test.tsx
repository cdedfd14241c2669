import { screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { currentAddress, renderAppAt, serveSignedIn } from '../../test/render-app';

describe('Jira connector return', () => {
  it('hands the code and state to the server and opens the connectors settings', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('POST', '/v1/connectors/jira/callback', { body: { ok: true } });
    renderAppAt('/oauth/callback/atlassian?code=c1&state=s1');
    await waitFor(() => expect(currentAddress()).toBe('/w/acme/settings/connectors?jira=connected'));
    const calls = server.requestsTo('POST', '/v1/connectors/jira/callback');
    expect(calls).toHaveLength(1);
    expect(calls[0].json).toEqual({ code: 'c1', state: 's1' });
  });

  it.each(['?code=c1', '?state=s1', ''])('without both code and state (%s) says so and calls nothing', async (query) => {
    const server = installFakeFetch();
    renderAppAt(`/oauth/callback/atlassian${query}`);
    expect(await screen.findByText('Atlassian did not return an authorization code.')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/connectors/jira/callback')).toHaveLength(0);
  });

  it.each([
    ['the server message', { status: 400, body: { error: { code: 'BAD_STATE', message: 'State expired' } } }, 'State expired'],
    ['a generic text without one', { status: 400, statusText: '', body: {} }, 'Connecting Jira failed.'],
  ])('shows %s on failure', async (_, answer, text) => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('POST', '/v1/connectors/jira/callback', answer);
    renderAppAt('/oauth/callback/atlassian?code=c1&state=s1');
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
  });
});
