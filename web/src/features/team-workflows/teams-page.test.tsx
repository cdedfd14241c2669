import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';

const status = (id: string, name: string, extra: Record<string, unknown> = {}) => ({
  status_id: id, name, category: 'unstarted', color: '#6B7280', is_default: false, position: 0, task_count: 0, ...extra,
});

describe('the team panel', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./teams-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('asks before deleting a status that tasks use, naming where they go, and renames inline', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/teams', { body: { data: [{ team_id: 't1', name: 'Platform', prefix: 'PLT', parent_team_id: null, depth: 0, member_ids: ['a', 'b'] }] } });
    server.on('GET', '/v1/teams/t1/workflow-statuses', {
      body: { data: [status('s2', 'Doing', { category: 'started', position: 1, task_count: 3 }), status('s1', 'Todo', { is_default: true, position: 0 })] },
    });
    server.on('GET', '/v1/teams/t1/work-types', { body: { data: [] } });
    server.on('DELETE', '/v1/teams/t1/workflow-statuses/s2?confirm=true', { body: { data: { moved_task_count: 3 } } });
    server.on('PATCH', '/v1/teams/t1/workflow-statuses/s1', { body: { data: status('s1', 'To do') } });

    renderAppAt('/w/acme/teams');
    await userEvent.click(await screen.findByRole('button', { name: /Platform \(PLT\)/ }));
    const panel = await screen.findByRole('dialog', { name: 'Platform' });
    expect(await within(panel).findByRole('heading', { name: 'Workflow Statuses (2)' })).toBeInTheDocument();
    const rows = within(panel).getAllByRole('listitem');
    expect(rows[0]).toHaveTextContent('TodoUnstarteddefault');
    expect(within(panel).getByText('No work types configured')).toBeInTheDocument();

    await userEvent.click(within(rows[1]!).getByRole('button', { name: 'Delete status' }));
    const confirm = await screen.findByRole('dialog', { name: 'Delete “Doing”?' });
    expect(confirm).toHaveTextContent('3 tasks use this status. They will move to “Todo”.');
    expect(server.requestsTo('DELETE', '/v1/teams/t1/workflow-statuses/s2?confirm=true')).toHaveLength(0);
    await userEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(server.requestsTo('DELETE', '/v1/teams/t1/workflow-statuses/s2?confirm=true')).toHaveLength(1));

    await userEvent.click(within(rows[0]!).getByRole('button', { name: 'Todo' }));
    const field = within(panel).getByRole('textbox', { name: 'Status name' });
    await userEvent.clear(field);
    await userEvent.type(field, '  To do {Enter}');
    await waitFor(() => expect(server.requestsTo('PATCH', '/v1/teams/t1/workflow-statuses/s1').map((request) => request.json)).toEqual([{ name: 'To do', category: 'unstarted' }]));
  });
});
