import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it, onTestFinished, vi } from 'vitest';
import { type FakeServer, installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';
import { makeTask } from '../work-items/make-task';

const item = (index: number) => ({
  plate_item_id: `pli_${index}`, title: `Item ${index}`, status: 'active', position: index, entity_type: 'note', entity_id: null,
  plate_date: '2026-03-02', weight_min: 5, pushed_count: 0,
});

/** Today's plate at the default limit of 25; adding answers a capacity refusal unless it overrides the limit. */
function serveFullPlate(): FakeServer {
  const server = installFakeFetch();
  serveSignedIn(server);
  const today = Array.from({ length: 25 }, (_, index) => item(index));
  server.on('GET', '/v1/plate', {
    body: { data: { date: '2026-03-02', today, capacity: { available_min: 600, plate_capacity: 25 }, carry_forward: { pending_dates: [] }, future: [], history: [] } },
  });
  server.on('POST', '/v1/plate', (request) =>
    (request.json as { override_limit?: boolean }).override_limit
      ? { status: 201, body: { data: { ...item(99), title: 'One more', plate_date: '2026-03-02' }, duplicate: false } }
      : { status: 409, body: { error: { code: 'PLATE_CAPACITY_EXCEEDED', message: 'Your plate is full' } } },
  );
  server.on('PATCH', '/v1/me', { body: { data: {} } });
  server.on('GET', '/v1/tasks?limit=20&status=pending,in_progress&sort=recent', { body: { data: [] } });
  return server;
}

async function addOneMore() {
  await userEvent.click(await screen.findByRole('button', { name: 'Add to my plate' }, { timeout: 30_000 }));
  await userEvent.type(screen.getByRole('textbox', { name: /Add to plate/ }), 'One more{Enter}');
  return screen.findByRole('dialog', { name: 'Today’s plate is at its limit' });
}

describe('the capacity dialog', { timeout: 60_000 }, () => {
  // The home page is loaded on demand; loading it once here keeps its first transform out of the tests' waits.
  beforeAll(async () => {
    await import('../../core/pages/on-demand/home');
    await import('../tasks/tasks-page');
  }, 120_000);

  it('is the one the task list offers when a task meets a full plate', async () => {
    const server = serveFullPlate();
    server.on('GET', '/v1/tasks', { body: { data: [makeTask({ task_id: 'tsk_7', title: 'Call the printer' })] } });
    server.on('GET', '/v1/tasks/counts', { body: { data: { total: 1, workspace_total: 1, groups: [] } } });
    for (const list of ['/v1/goals', '/v1/projects', '/v1/team/members', '/v1/teams']) server.on('GET', list, { body: { data: [] } });
    // The task list draws only the rows inside its scrolling box, which needs a size to have any.
    const height = vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(800);
    onTestFinished(() => height.mockRestore());
    renderAppAt('/w/acme/tasks');
    await userEvent.click(await screen.findByRole('button', { name: 'Add to today’s plate' }, { timeout: 30_000 }));
    const dialog = await screen.findByRole('dialog', { name: 'Today’s plate is at its limit' });
    expect(dialog).toHaveTextContent('You’ve got 25 items on today’s plate.');
    await userEvent.click(within(dialog).getByRole('button', { name: /Raise my limit to 35/ }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/plate').at(-1)!.json).toMatchObject({ entity_type: 'task', entity_id: 'tsk_7', override_limit: true }));
    expect(server.requestsTo('PATCH', '/v1/me').map((request) => request.json)).toEqual([{ plate_capacity: 35 }]);
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Today’s plate is at its limit' })).not.toBeInTheDocument());
  });

  it('adds the 26th item over the limit', async () => {
    const server = serveFullPlate();
    renderAppAt('/w/acme');
    const dialog = await addOneMore();
    expect(dialog).toHaveTextContent('You’ve got 25 items on today’s plate.');
    await userEvent.click(within(dialog).getByRole('button', { name: /Add it anyway/ }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/plate').at(-1)!.json).toMatchObject({ title: 'One more', override_limit: true }));
    expect(server.requestsTo('PATCH', '/v1/me')).toHaveLength(0);
  });

  it('raises the limit to 35 and then adds', async () => {
    const server = serveFullPlate();
    renderAppAt('/w/acme');
    const dialog = await addOneMore();
    await userEvent.click(within(dialog).getByRole('button', { name: /Raise my limit to 35/ }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/plate').at(-1)!.json).toMatchObject({ override_limit: true }));
    expect(server.requestsTo('PATCH', '/v1/me')[0]!.json).toEqual({ plate_capacity: 35 });
    expect(await screen.findByText('Plate limit raised to 35.')).toBeInTheDocument();
  });

  it('opens the reorganize review first and keeps the item pending', async () => {
    const server = serveFullPlate();
    server.on('POST', '/v1/plate/reorganize', { body: { data: { today: '2026-03-02', keep: [], moves: [], summary: { focus_budget_min: 600, remaining_meeting_min: 0 }, already_organized: true } } });
    renderAppAt('/w/acme');
    const dialog = await addOneMore();
    await userEvent.click(within(dialog).getByRole('button', { name: /Reorganize first/ }));
    expect(await screen.findByRole('dialog', { name: 'Reorganize my plate' })).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/plate').filter((request) => (request.json as { override_limit?: boolean }).override_limit)).toHaveLength(0);
  });
});
