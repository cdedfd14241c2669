import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';

const tag = (name: string, useCount: number) => ({ tag_id: `tag_${name}`, name, use_count: useCount, last_used_at: null, created_at: '2026-01-01T00:00:00Z' });

describe('the tags page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./tags-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('lists tags with their use; an owner deletes one after confirming and it leaves the list', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { user: makeUser({ role: 'owner' }) });
    server.on('GET', '/v1/tags', { body: { data: [tag('backend', 12), tag('draft', 0)], total: 2 } });
    server.on('DELETE', '/v1/tags/tag_draft', { status: 204 });

    renderAppAt('/w/acme/tags');
    const list = await screen.findByRole('list', { name: 'Tags' });
    expect(within(list).getAllByRole('listitem').map((row) => row.textContent)).toEqual(['#backendUsed 12 timesDelete', '#draftNot used yetDelete']);
    expect(within(list).getByRole('link', { name: '#backend' })).toHaveAttribute('href', '/w/acme/sessions?tag=backend');

    await userEvent.click(screen.getByRole('button', { name: 'Delete #draft' }));
    const dialog = await screen.findByRole('dialog', { name: 'Delete #draft?' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(within(list).queryByText('#draft')).not.toBeInTheDocument());
    expect(server.requestsTo('DELETE', '/v1/tags/tag_draft')).toHaveLength(1);
    expect(screen.getByRole('status')).toHaveTextContent('1 tag');
  });

  it('offers no delete to a member, refuses a bad name without asking the server, and creates a good one', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { user: makeUser({ role: 'member' }) });
    server.on('GET', '/v1/tags', { body: { data: [tag('backend', 3)], total: 1 } });
    server.on('POST', '/v1/tags', { status: 201, body: { data: tag('design-review', 0) } });

    renderAppAt('/w/acme/tags');
    await screen.findByRole('list', { name: 'Tags' });
    expect(screen.queryByRole('button', { name: /^Delete/ })).not.toBeInTheDocument();

    const input = screen.getByRole('textbox', { name: 'New tag' });
    await userEvent.type(input, 'two words');
    await userEvent.click(screen.getByRole('button', { name: 'Create tag' }));
    expect(await screen.findByText('Use only letters, digits, hyphens and underscores — no spaces')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/tags')).toHaveLength(0);

    await userEvent.clear(input);
    await userEvent.type(input, '#design-review{Enter}');
    await waitFor(() => expect(server.requestsTo('POST', '/v1/tags')).toHaveLength(1));
    expect(server.requestsTo('POST', '/v1/tags')[0]!.json).toEqual({ name: 'design-review' });
    await waitFor(() => expect(input).toHaveValue(''));
  });

  it.each(['q', 'tag'])('searches by the address query "%s" and says when nothing starts with it', async (key) => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/tags', (request) => ({ body: { data: request.path.includes('q=zz') ? [] : [tag('backend', 1)], total: request.path.includes('q=zz') ? 0 : 1 } }));

    renderAppAt(`/w/acme/tags?${key}=zz`);
    expect(await screen.findByText('No tags start with “zz”')).toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/tags')[0]!.path).toContain('q=zz');
  });
});
