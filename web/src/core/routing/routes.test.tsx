import { act, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { currentAddress, makeUser, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';

async function landsOn(address: string) {
  await waitFor(() => expect(currentAddress()).toBe(address));
}

function visit(address: string) {
  act(() => {
    window.history.pushState(null, '', address);
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
}

describe('route table', { timeout: 30_000 }, () => {
  it('sends a signed-in visit to / into the workspace, inside the layout', async () => {
    serveSignedIn(installFakeFetch());
    renderAppAt('/');
    await landsOn('/w/acme');
    expect(await screen.findByRole('heading', { name: 'Today' }, { timeout: 30_000 })).toBeInTheDocument();
    expect(screen.getByRole('navigation', { name: 'Primary navigation' })).toBeInTheDocument();
  });

  it.each(['/', '/sessions', '/w/acme/tasks'])('sends a signed-out visit to %s to /login without a redirect', async (path) => {
    installFakeFetch();
    renderAppAt(path);
    await landsOn('/login');
  });

  it('prefixes an unprefixed path once, keeping query and hash', async () => {
    serveSignedIn(installFakeFetch());
    renderAppAt('/sessions?filter=mine#top');
    await landsOn('/w/acme/sessions?filter=mine#top');
    expect(await screen.findByRole('heading', { name: 'Sessions' })).toBeInTheDocument();
  });

  it('shows NotFoundPage for an unknown path instead of redirecting again', async () => {
    serveSignedIn(installFakeFetch());
    renderAppAt('/no-such-page');
    await landsOn('/w/acme/no-such-page');
    expect(await screen.findByText('404 — Not found')).toBeInTheDocument();
  });

  it.each([
    ['/w/acme/members', '/w/acme/settings/members'],
    ['/w/acme/connectors', '/w/acme/settings/connectors'],
    ['/w/acme/my-plate', '/w/acme'],
    ['/w/acme/settings', '/w/acme/settings/profile'],
    ['/w/acme/plan?view=gantt&x=1', '/w/acme/projects?view=timeline&x=1'],
    ['/w/acme/plan?x=1', '/w/acme/projects?x=1&view=board'],
  ])('redirects %s to %s', async (from, to) => {
    serveSignedIn(installFakeFetch());
    renderAppAt(from);
    await landsOn(to);
  });

  it('sends every workspace path to /onboarding while no onboarding step is done', async () => {
    serveSignedIn(installFakeFetch(), { workspace: makeWorkspace({ onboarding_state: { completed_steps: [] } }) });
    renderAppAt('/w/acme/goals');
    await landsOn('/onboarding');
  });

  it('announces a connector link once and removes its parameters', async () => {
    serveSignedIn(installFakeFetch());
    renderAppAt('/w/acme/settings/profile?linked=GitHub&link_error=Token%20expired&keep=1');
    expect(await screen.findByText('GitHub connected')).toBeInTheDocument();
    expect(await screen.findByText('Token expired')).toBeInTheDocument();
    await landsOn('/w/acme/settings/profile?keep=1');
  });

  it('sends the operator console to its sign-in without an operator session', async () => {
    serveSignedIn(installFakeFetch());
    renderAppAt('/admin/workspaces');
    await landsOn('/admin/login');
  });
});

describe('WorkspaceSlugGate', { timeout: 30_000 }, () => {
  it('moves a renamed workspace to its new slug, keeping the rest of the address', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/workspaces/resolve/old-acme', { body: { data: { workspace_id: 'ws-acme', current_slug: 'acme' } } });
    renderAppAt('/w/old-acme/tasks?sort=due#list');
    await landsOn('/w/acme/tasks?sort=due#list');
    expect(await screen.findByRole('heading', { name: 'Tasks' })).toBeInTheDocument();
    await waitFor(() => expect(server.requestsTo('GET', '/v1/workspaces/me').length).toBeGreaterThan(1));
  });

  it("switches to another of the user's workspaces named by the slug", async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/workspaces/resolve/beta', { body: { data: { workspace_id: 'ws-beta', current_slug: 'beta' } } });
    server.on('POST', '/v1/auth/switch-workspace', (request) => {
      server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace({ workspace_id: 'ws-beta', slug: 'beta', name: 'Beta' }) } });
      expect(request.json).toEqual({ workspace_id: 'ws-beta' });
      return { body: { access_token: 'access-2', refresh_token: 'refresh-2', actor_id: 'actor-1', workspace_id: 'ws-beta' } };
    });
    renderAppAt('/w/beta/goals');
    expect(await screen.findByRole('heading', { name: 'Goals' })).toBeInTheDocument();
    expect(currentAddress()).toBe('/w/beta/goals');
    expect(server.requestsTo('POST', '/v1/auth/switch-workspace')).toHaveLength(1);
    expect(localStorage.getItem('zobrin_workspace_id')).toBe('ws-beta');
  });

  it.each([
    ['a 404', { status: 404, body: { error: { code: 'NOT_FOUND', message: 'nope' } } }],
    ['WORKSPACE_NOT_FOUND', { status: 400, body: { error: { code: 'WORKSPACE_NOT_FOUND', message: 'nope' } } }],
  ])('shows NotFoundPage for %s', async (_, answer) => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/workspaces/resolve/ghost', answer);
    renderAppAt('/w/ghost/tasks');
    expect(await screen.findByText('404 — Not found')).toBeInTheDocument();
    expect(screen.queryByRole('heading', { name: 'Tasks' })).not.toBeInTheDocument();
  });

  it('renders the page under the address as it is when resolving fails otherwise', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/workspaces/resolve/flaky', { status: 500, body: {} });
    renderAppAt('/w/flaky/tasks');
    expect(await screen.findByRole('heading', { name: 'Tasks' })).toBeInTheDocument();
    expect(currentAddress()).toBe('/w/flaky/tasks');
  });

  it('discards a resolution overtaken by a newer address', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    let answerSlow: (answer: { body: unknown }) => void = () => {};
    server.on('GET', '/v1/workspaces/resolve/slow', () => new Promise((resolve) => (answerSlow = resolve)));
    server.on('GET', '/v1/workspaces/resolve/gone', { status: 404, body: {} });
    renderAppAt('/w/slow/tasks');
    await waitFor(() => expect(server.requestsTo('GET', '/v1/workspaces/resolve/slow')).toHaveLength(1));
    visit('/w/gone/tasks');
    expect(await screen.findByText('404 — Not found')).toBeInTheDocument();
    await act(async () => answerSlow({ body: { data: { workspace_id: 'ws-other', current_slug: 'slow' } } }));
    expect(server.requestsTo('POST', '/v1/auth/switch-workspace')).toHaveLength(0);
    expect(screen.getByText('404 — Not found')).toBeInTheDocument();
  });
});

describe('roles', { timeout: 30_000 }, () => {
  it('hides workspace settings links from a member but keeps their pages reachable', async () => {
    const { default: userEvent } = await import('@testing-library/user-event');
    serveSignedIn(installFakeFetch(), { user: makeUser({ role: 'member' }) });
    renderAppAt('/w/acme/settings/plan');
    expect(await screen.findByRole('heading', { name: 'Plan & billing' })).toBeInTheDocument();
    expect(screen.queryByRole('heading', { name: 'Workspace' })).not.toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Profile' })).toHaveAttribute('href', '/w/acme/settings/profile');
    await userEvent.click(await screen.findByRole('button', { name: 'Account' }));
    expect(screen.getByRole('menuitem', { name: 'Profile & preferences' })).toBeInTheDocument();
    expect(screen.queryByRole('menuitem', { name: 'Workspace settings' })).not.toBeInTheDocument();
  });

  it('shows the workspace group and menu item to an admin', async () => {
    const { default: userEvent } = await import('@testing-library/user-event');
    serveSignedIn(installFakeFetch(), { user: makeUser({ role: 'admin' }) });
    renderAppAt('/w/acme/settings/profile');
    expect(await screen.findByRole('link', { name: 'Danger Zone' })).toHaveAttribute('href', '/w/acme/settings/danger');
    await waitFor(() => expect(screen.getByRole('heading', { name: 'Workspace' })).toBeInTheDocument());
    await userEvent.click(screen.getByRole('button', { name: 'Account' }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Workspace settings' }));
    await landsOn('/w/acme/settings/workspace');
  });
});
