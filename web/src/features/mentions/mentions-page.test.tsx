import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { currentAddress, renderAppAt, serveSignedIn } from '../../test/render-app';

const mention = (id: string, extra: Record<string, unknown> = {}) => ({
  mention_id: id, comment_id: `cmt_${id}`, parent_comment_id: null, entity_type: 'task', entity_id: `tsk_${id}`, entity_label: `Task ${id}`,
  author_actor_id: 'act_2', author_name: 'Teo Ruiz', author_avatar_url: null, snippet: `@mira about ${id}`, created_at: '2026-03-10T09:00:00Z', read_at: null, ...extra,
});

describe('the mentions page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./mentions-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('shows who mentioned the user where, marks one read, and puts the mark back when the server refuses', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/mentions', { body: { data: [mention('a'), mention('b', { read_at: '2026-03-10T10:00:00Z' })], next_cursor: null, unread_count: 1 } });
    server.once('PATCH', '/v1/mentions/a', { body: { data: { mention_id: 'a', read: true } } });

    renderAppAt('/w/acme/mentions');
    const list = await screen.findByRole('list', { name: 'Mentions' });
    const [first, second] = within(list).getAllByRole('listitem');
    expect(within(first!).getByRole('link')).toHaveTextContent('Teo Ruiz mentioned you on the task “Task a” (unread)');
    expect(within(first!).getByRole('link')).toHaveAttribute('href', '/w/acme/tasks/tsk_a');
    expect(first).toHaveTextContent('@mira about a');
    expect(screen.getByRole('radio', { name: 'Unread (1)' })).toBeInTheDocument();

    await userEvent.click(within(first!).getByRole('button', { name: 'Mark read' }));
    expect(await within(first!).findByRole('button', { name: 'Mark unread' })).toBeInTheDocument();
    expect(server.requestsTo('PATCH', '/v1/mentions/a')[0]!.json).toEqual({ read: true });
    expect(screen.getByRole('radio', { name: 'Unread' })).toBeInTheDocument();

    server.once('PATCH', '/v1/mentions/b', { status: 500, body: { error: { code: 'INTERNAL', message: 'boom' } } });
    await userEvent.click(within(second!).getByRole('button', { name: 'Mark unread' }));
    await waitFor(() => expect(server.requestsTo('PATCH', '/v1/mentions/b')).toHaveLength(1));
    expect(await within(second!).findByRole('button', { name: 'Mark unread' })).toBeInTheDocument();
  });

  it('opens the entity page and marks the mention read on the way', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/mentions', { body: { data: [mention('a', { entity_type: 'document', entity_id: 'doc_1' })], next_cursor: null, unread_count: 1 } });
    server.on('PATCH', '/v1/mentions/a', { body: { data: { mention_id: 'a', read: true } } });

    renderAppAt('/w/acme/mentions');
    await userEvent.click(await screen.findByRole('link', { name: /mentioned you on the document/ }));
    await waitFor(() => expect(currentAddress()).toMatch(/^\/w\/acme\/documents\/doc_1/));
    expect(server.requestsTo('PATCH', '/v1/mentions/a')[0]!.json).toEqual({ read: true });
  });

  it('asks for older pages with the cursor it was given, and for unread ones only under "Unread"', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/mentions', (request) => {
      const url = new URL(request.url);
      if (url.searchParams.get('cursor') === 'next-1') return { body: { data: [mention('old')], next_cursor: null, unread_count: 2 } };
      if (url.searchParams.get('filter') === 'unread') return { body: { data: [], next_cursor: null, unread_count: 0 } };
      return { body: { data: [mention('new')], next_cursor: 'next-1', unread_count: 2 } };
    });

    renderAppAt('/w/acme/mentions');
    await userEvent.click(await screen.findByRole('button', { name: 'Show older mentions' }));
    await waitFor(() => expect(within(screen.getByRole('list', { name: 'Mentions' })).getAllByRole('listitem')).toHaveLength(2));
    expect(screen.queryByRole('button', { name: 'Show older mentions' })).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole('radio', { name: 'Unread (2)' }));
    expect(await screen.findByText("You're all caught up")).toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/mentions').at(-1)!.path).toContain('filter=unread');
  });
});
