import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { currentAddress, makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';

const client = (id: string, name: string, extra: Record<string, unknown> = {}) => ({
  client_id: id, name, contact_name: null, email: null, phone: null, website: null, address: null, description: null, notes: null,
  is_active: true, project_count: 0, created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z', ...extra,
});

describe('the clients page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./clients-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('shows active clients first; a member opens one at its address and reads its details and projects', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { user: makeUser({ role: 'member' }) });
    server.on('GET', '/v1/clients', {
      body: { data: [client('c1', 'Acme', { email: 'ops@acme.test', website: 'https://acme.test/', project_count: 1 }), client('c2', 'Dormant', { is_active: false })] },
    });
    server.on('GET', '/v1/projects?client_id=c1', { body: { data: [{ project_id: 'p1', name: 'Website', archived: false }] } });

    renderAppAt('/w/acme/clients/c1');
    const sheet = await screen.findByRole('dialog', { name: 'Acme' });
    expect(within(sheet).queryByRole('textbox')).not.toBeInTheDocument();
    expect(within(sheet).getByRole('link', { name: 'https://acme.test/' })).toHaveAttribute('href', 'https://acme.test/');
    expect(await within(sheet).findByRole('link', { name: 'Website' })).toHaveAttribute('href', '/w/acme/projects/p1');

    await userEvent.keyboard('{Escape}');
    await waitFor(() => expect(currentAddress()).toBe('/w/acme/clients'));
    const list = await screen.findByRole('list', { name: 'Clients' });
    expect(within(list).getAllByRole('listitem').map((row) => row.textContent)).toEqual(['Acmeops@acme.test1 project']);
    expect(screen.queryByRole('button', { name: 'New client' })).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole('radio', { name: 'Inactive' }));
    expect(within(screen.getByRole('list', { name: 'Clients' })).getByText('Dormant')).toBeInTheDocument();
  });

  it('lets an owner save only the changed details and deactivate, showing the server’s reason when it refuses', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { user: makeUser({ role: 'owner' }) });
    server.on('GET', '/v1/clients', { body: { data: [client('c1', 'Acme', { contact_name: 'Rosa' })] } });
    server.on('GET', '/v1/projects?client_id=c1', { body: { data: [] } });
    server.once('PATCH', '/v1/clients/c1', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'The web site must be a web address such as https://example.com' } } });

    renderAppAt('/w/acme/clients');
    await userEvent.click(await screen.findByRole('button', { name: /Acme/ }));
    const sheet = await screen.findByRole('dialog', { name: 'Acme' });
    expect(await within(sheet).findByText(/No projects yet/)).toBeInTheDocument();
    await userEvent.type(within(sheet).getByRole('textbox', { name: 'Web site' }), 'ftp://files');
    await userEvent.click(within(sheet).getByRole('button', { name: 'Save changes' }));
    expect(await within(sheet).findByRole('alert')).toHaveTextContent('The web site must be a web address such as https://example.com');
    expect(server.requestsTo('PATCH', '/v1/clients/c1')[0]!.json).toEqual({ website: 'ftp://files' });

    server.once('PATCH', '/v1/clients/c1', { body: { data: client('c1', 'Acme', { contact_name: 'Rosa', is_active: false }) } });
    await userEvent.click(within(sheet).getByRole('button', { name: 'Deactivate' }));
    expect(await within(sheet).findByRole('button', { name: 'Reactivate' })).toBeInTheDocument();
    expect(server.requestsTo('PATCH', '/v1/clients/c1')[1]!.json).toEqual({ is_active: false });
  });
});
