import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { currentAddress, makeUser, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';
import { checkServerNow } from '../api/server-reachability';
import { SERVER_ORIGIN } from '../config';

const UNREACHABLE_HEADING = `Can't reach the Zobrin server at ${SERVER_ORIGIN}`;

afterEach(async () => {
  // Every test leaves the reachability watch as it found it.
  installFakeFetch().on('GET', '/health', { body: {} });
  await checkServerNow();
});

describe('a signed-in user whose server cannot be reached', { timeout: 20_000 }, () => {
  it('sees the unreachable page instead of a sign-in loop, and is back in the workspace once it answers', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    let up = false;
    const readsWhenUp = (path: string, body: unknown) =>
      server.on('GET', path, () => (up ? { body } : 'network-error'));
    readsWhenUp('/v1/me', { data: makeUser() });
    readsWhenUp('/v1/workspaces/me', { data: makeWorkspace() });
    readsWhenUp('/v1/me/workspaces', { data: [] });
    readsWhenUp('/health', { version: 'dev' });

    renderAppAt('/');

    expect(await screen.findByRole('heading', { name: UNREACHABLE_HEADING })).toBeInTheDocument();
    expect(currentAddress()).toBe('/');
    expect(screen.queryByText("You're already signed in")).not.toBeInTheDocument();
    expect(localStorage.getItem('zobrin_access_token')).toBe('access-1');

    up = true;
    await userEvent.setup().click(screen.getByRole('button', { name: 'Try now' }));

    await waitFor(() => expect(currentAddress()).toBe('/w/acme'));
    expect(screen.queryByRole('heading', { name: UNREACHABLE_HEADING })).not.toBeInTheDocument();
    // The holders read again what they could not read while the server was away.
    expect((await screen.findAllByText('Ada Lovelace')).length).toBeGreaterThan(0);
  });
});
