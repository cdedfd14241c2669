import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { setMediaMatcher } from '../../test/fake-media';
import { currentAddress, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';
import { MOBILE_MODE_QUERY, NARROW_QUERY } from './use-media-query';
import { OPEN_COMMAND_PALETTE_EVENT } from './sidebar/sidebar-nav';

const TWO_WORKSPACES = [
  { workspace_id: 'ws-acme', name: 'Acme', role: 'owner' },
  { workspace_id: 'ws-beta', name: 'Beta', role: 'member' },
];

/** The visible labels of a region's links and buttons, in document order. */
function controlLabels(region: HTMLElement): string[] {
  return Array.from(region.querySelectorAll('a, button'), (element) => element.textContent ?? '');
}

async function renderSignedIn(address: string, options: Parameters<typeof serveSignedIn>[1] = {}) {
  const server = installFakeFetch();
  serveSignedIn(server, options);
  renderAppAt(address);
  await screen.findByRole('navigation', { name: 'Primary navigation' });
  return server;
}

describe('sidebar navigation', { timeout: 20_000 }, () => {
  it('lists the items in order with prefixed links and marks the current one', async () => {
    await renderSignedIn('/w/acme/sessions/42');
    const nav = screen.getByRole('navigation', { name: 'Primary navigation' });
    expect(controlLabels(nav)).toEqual(['Today', 'SearchCtrl+K', 'Sessions', 'Reports', 'More', 'Settings']);
    expect(within(nav).getByRole('link', { name: 'Today' })).toHaveAttribute('href', '/w/acme');
    expect(within(nav).getByRole('link', { name: 'Sessions' })).toHaveAttribute('aria-current', 'page');
    expect(within(nav).getByRole('link', { name: 'Today' })).not.toHaveAttribute('aria-current');
  });

  it('keeps the More / Less toggle in local storage', async () => {
    const user = userEvent.setup();
    await renderSignedIn('/w/acme');
    expect(screen.queryByRole('link', { name: 'Goals' })).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'More' }));
    const group = screen.getByRole('list', { name: 'More navigation' });
    expect(within(group).getAllByRole('link').map((link) => link.textContent)).toEqual([
      'Goals', 'Tasks', 'Projects', 'Documents', 'Scratch Pad', 'Reminders', 'Teams',
    ]);
    expect(localStorage.getItem('zobrin:nav-more-open')).toBe('true');
    await user.click(screen.getByRole('button', { name: 'Less' }));
    expect(localStorage.getItem('zobrin:nav-more-open')).toBe('false');
    expect(screen.queryByRole('link', { name: 'Goals' })).not.toBeInTheDocument();
  });

  it('shows the More group while the current page is inside it', async () => {
    await renderSignedIn('/w/acme/documents');
    expect(screen.getByRole('link', { name: 'Documents' })).toHaveAttribute('aria-current', 'page');
  });

  it('opens the start palette from the Search button', async () => {
    const user = userEvent.setup();
    await renderSignedIn('/w/acme');
    let opened = 0;
    window.addEventListener(OPEN_COMMAND_PALETTE_EVENT, () => (opened += 1));
    await user.click(screen.getByRole('button', { name: /Search/ }));
    expect(opened).toBe(1);
  });

  it('collapses to icons and expands again', async () => {
    const user = userEvent.setup();
    await renderSignedIn('/w/acme');
    await user.click(screen.getByRole('button', { name: 'Collapse sidebar' }));
    expect(screen.queryByText('Sessions')).not.toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Sessions' })).toHaveAttribute('href', '/w/acme/sessions');
    await user.click(screen.getByRole('button', { name: 'Expand sidebar' }));
    expect(screen.getByText('Sessions')).toBeInTheDocument();
  });

  it('shows the workspace initial on its colour when there is no logo', async () => {
    await renderSignedIn('/w/acme', { workspace: makeWorkspace({ name: 'zeta', logo_background: '#123456' }) });
    const mark = screen.getByText('Z');
    expect(mark).toHaveStyle({ background: '#123456' });
  });
});

describe('workspace switcher', { timeout: 20_000 }, () => {
  it('is hidden for a single workspace', async () => {
    await renderSignedIn('/w/acme');
    expect(screen.queryByRole('button', { name: 'Workspace' })).not.toBeInTheDocument();
  });

  it('switches once, ignores a second choice meanwhile, and opens the new workspace', async () => {
    const user = userEvent.setup();
    let finishSwitch: () => void = () => {};
    const server = await renderSignedIn('/w/acme/goals', { workspaces: TWO_WORKSPACES });
    server.on('POST', '/v1/auth/switch-workspace', () => {
      server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace({ workspace_id: 'ws-beta', slug: 'beta', name: 'Beta' }) } });
      return new Promise((resolve) => {
        finishSwitch = () =>
          resolve({ body: { access_token: 'access-2', refresh_token: 'refresh-2', actor_id: 'actor-1', workspace_id: 'ws-beta' } });
      });
    });

    await user.click(await screen.findByRole('button', { name: 'Workspace' }));
    const current = screen.getByRole('menuitem', { name: /Acme/ });
    expect(current).toHaveAttribute('aria-current', 'true');
    expect(within(current).getByText('Owner')).toBeInTheDocument();
    await user.click(screen.getByRole('menuitem', { name: /Beta/ }));
    expect(screen.getByRole('menuitem', { name: /Beta/ })).toHaveAttribute('aria-busy', 'true');
    await user.click(screen.getByRole('menuitem', { name: /Beta/ }));
    await act(async () => finishSwitch());

    await waitFor(() => expect(currentAddress()).toBe('/w/beta'));
    expect(server.requestsTo('POST', '/v1/auth/switch-workspace')).toHaveLength(1);
    expect(server.requestsTo('GET', '/v1/workspaces/resolve/acme')).toHaveLength(0);
  });
});

describe('narrow and mobile layouts', { timeout: 20_000 }, () => {
  it('in mobile mode shows the bottom bar, whose More opens the sidebar as a drawer', async () => {
    const user = userEvent.setup();
    setMediaMatcher((query) => query === MOBILE_MODE_QUERY || query === NARROW_QUERY);
    await renderSignedIn('/w/acme/reports');
    const bottom = screen.getByRole('navigation', { name: 'Primary navigation' });
    expect(controlLabels(bottom)).toEqual(['Today', 'Sessions', 'More']);
    expect(within(bottom).getByRole('button', { name: 'More' })).toHaveClass('bottom-bar__tab--active');
    expect(screen.queryByRole('button', { name: 'Panel' })).not.toBeInTheDocument();

    await user.click(within(bottom).getByRole('button', { name: 'More' }));
    expect(screen.getByRole('link', { name: 'Reports' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Collapse sidebar' }));
    expect(screen.queryByRole('link', { name: 'Reports' })).not.toBeInTheDocument();
  });

  it('closes the drawer after choosing a page', async () => {
    const user = userEvent.setup();
    setMediaMatcher((query) => query === MOBILE_MODE_QUERY || query === NARROW_QUERY);
    await renderSignedIn('/w/acme');
    await user.click(await screen.findByRole('button', { name: 'More' }));
    await user.click(screen.getByRole('link', { name: 'Reports' }));
    await waitFor(() => expect(currentAddress()).toBe('/w/acme/reports'));
    expect(screen.queryByRole('button', { name: 'Collapse sidebar' })).not.toBeInTheDocument();
  });

  it('lifts the toast stack by 64 px in mobile mode', async () => {
    setMediaMatcher((query) => query === MOBILE_MODE_QUERY || query === NARROW_QUERY);
    serveSignedIn(installFakeFetch());
    renderAppAt('/w/acme?linked=GitHub');
    await screen.findByText('GitHub connected');
    const stack = document.querySelector<HTMLElement>('[data-sonner-toaster]')!;
    expect(stack.getAttribute('data-y-position')).toBe('bottom');
    expect(stack.getAttribute('data-x-position')).toBe('right');
    expect(stack.style.getPropertyValue('--mobile-offset-bottom')).toBe('64px');
    expect(stack.style.getPropertyValue('--offset-bottom')).toBe('64px');
    const toast = screen.getByText('GitHub connected').closest('[data-sonner-toast]')!;
    expect(toast).toHaveAttribute('data-rich-colors', 'true');
    expect(within(toast as HTMLElement).getByRole('button', { name: 'Close toast' })).toBeInTheDocument();
  });
});
