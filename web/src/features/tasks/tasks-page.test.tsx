import { screen, waitFor, within, fireEvent } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { publish } from '../../core/tab-sync/tab-sync';
import { installFakeFetch, type FakeServer, type RecordedRequest } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';
import { makeTask } from '../work-items/make-task';

const LIST_HEIGHT = 480;
const project = (project_id: string, name: string) => ({
  project_id, name, color: '#6C8664', client_name: null, billable: false, archived: false, default_work_mode: 'planned', due_date: null, target_date: null,
});

/** Answers GET /tasks like the server: `count` tasks (of a project, when asked for one), paged by limit and offset. */
function serveTasks(server: FakeServer, byProject: Record<string, number>) {
  server.on('GET', '/v1/tasks', (request: RecordedRequest) => {
    const query = new URL(request.url).searchParams;
    const projects = query.has('project_id') ? [query.get('project_id')!] : Object.keys(byProject);
    const all = projects.flatMap((id) =>
      Array.from({ length: byProject[id] ?? 0 }, (_, n) => makeTask({ task_id: `${id}_${n}`, human_id: `T-${n}`, title: `${id} task ${n}`, project_id: id === '__none__' ? null : id })),
    );
    const offset = Number(query.get('offset') ?? 0);
    return { body: { data: query.has('limit') ? all.slice(offset, offset + Number(query.get('limit'))) : all } };
  });
}

let server: FakeServer;

describe('the task list read in pages', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./tasks-page');
  }, 120_000);
  beforeEach(() => {
    server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/goals', { body: { data: [] } });
    server.on('GET', '/v1/projects', { body: { data: [project('prj_a', 'Apps'), project('prj_b', 'Billing')] } });
    server.on('GET', '/v1/teams', { body: { data: [] } });
    server.on('GET', '/v1/team/members', { body: { data: [] } });
    server.on('GET', '/v1/plate', { body: { data: { date: '2026-03-02', today: [], capacity: 25 } } });
    // The list's scroll box has a height only in a browser; here it is given one.
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function clientHeight(this: HTMLElement) {
      return this.classList.contains('task-list__scroll') ? LIST_HEIGHT : 0;
    });
  });
  afterEach(() => vi.restoreAllMocks());

  it('asks for the counts and the first page, then the page of the rows scrolled to', async () => {
    server.on('GET', '/v1/tasks/counts', { body: { data: { total: 250, workspace_total: 260, groups: [] } } });
    serveTasks(server, { prj_a: 250 });
    renderAppAt('/w/acme/tasks');
    const grid = await screen.findByRole('grid', { name: 'Tasks' });
    expect(await within(grid).findByRole('button', { name: /prj_a task 0$/ })).toBeInTheDocument();
    expect(grid).toHaveAttribute('aria-rowcount', '250');
    // Only the first page: the list holds no more than what is in view.
    expect(new Set(server.requestsTo('GET', '/v1/tasks').map((request) => request.path))).toEqual(new Set(['/v1/tasks?status=active&sort=created_at&dir=desc&limit=100']));

    const scroller = grid.querySelector('.task-list__scroll')!;
    scroller.scrollTop = 240 * 48;
    fireEvent.scroll(scroller);
    expect(await within(grid).findByRole('button', { name: /prj_a task 245$/ })).toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/tasks').map((request) => request.path)).toContain('/v1/tasks?status=active&sort=created_at&dir=desc&limit=100&offset=200');
  });

  it("groups by the server's counts and selects a whole group in one read", async () => {
    server.on('GET', '/v1/tasks/counts', { body: { data: { total: 5, workspace_total: 5, groups: [{ key: null, count: 2 }, { key: 'prj_b', count: 3 }] } } });
    serveTasks(server, { prj_b: 3, __none__: 2 });
    renderAppAt('/w/acme/tasks?view=grouped');
    const grid = await screen.findByRole('grid', { name: 'Tasks' });
    await within(grid).findByRole('button', { name: /__none__ task 1$/ });
    const headers = grid.querySelectorAll('.task-group__label');
    expect([...headers].map((header) => header.textContent)).toEqual(['Billing', 'No project']);
    expect(server.requestsTo('GET', '/v1/tasks/counts')[0]!.path).toBe('/v1/tasks/counts?status=active&group_by=project');

    await userEvent.click(within(grid).getAllByRole('button', { name: 'Select all in group' })[0]!);
    expect(await screen.findByRole('toolbar', { name: 'Selected tasks' })).toHaveTextContent('3 selected');
    expect(server.requestsTo('GET', '/v1/tasks').map((request) => request.path)).toContain('/v1/tasks?status=active&project_id=prj_b&sort=created_at&dir=desc');
  });

  it.each([
    [{ total: 0, workspace_total: 0, groups: [] }, 'No tasks yet.'],
    [{ total: 0, workspace_total: 4, groups: [] }, 'No tasks match these filters.'],
  ])('with counts %o says "%s"', async (counts, text) => {
    server.on('GET', '/v1/tasks/counts', { body: { data: counts } });
    serveTasks(server, {});
    renderAppAt('/w/acme/tasks');
    expect(await screen.findByRole('heading', { name: text })).toBeInTheDocument();
  });

  it('keeps the rows it shows when a reload fails, and reads the new order when the sort changes', async () => {
    server.on('GET', '/v1/tasks/counts', { body: { data: { total: 3, workspace_total: 3, groups: [] } } });
    serveTasks(server, { prj_a: 3 });
    renderAppAt('/w/acme/tasks');
    const grid = await screen.findByRole('grid', { name: 'Tasks' });
    await within(grid).findByRole('button', { name: /prj_a task 2$/ });
    server.on('GET', '/v1/tasks/counts', { status: 500, body: { error: { code: 'INTERNAL', message: 'Something went wrong' } } });
    const countsBefore = server.requestsTo('GET', '/v1/tasks/counts').length;
    await userEvent.click(within(grid).getByRole('button', { name: /^Title/ }));
    await waitFor(() => expect(server.requestsTo('GET', '/v1/tasks/counts').length).toBeGreaterThan(countsBefore));
    expect(within(grid).getByRole('button', { name: /prj_a task 2$/ })).toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/tasks').map((request) => request.path)).toContain('/v1/tasks?status=active&sort=title&dir=asc&limit=100');
  });

  it('reads a new order once: the list uses the reads its sort click started', async () => {
    server.on('GET', '/v1/tasks/counts', { body: { data: { total: 3, workspace_total: 3, groups: [] } } });
    serveTasks(server, { prj_a: 3 });
    renderAppAt('/w/acme/tasks');
    const grid = await screen.findByRole('grid', { name: 'Tasks' });
    await within(grid).findByRole('button', { name: /prj_a task 2$/ });
    const countsBefore = server.requestsTo('GET', '/v1/tasks/counts').length;
    await userEvent.click(within(grid).getByRole('button', { name: /^Title/ }));
    expect(await within(grid).findByRole('button', { name: /^Title ↑/ })).toBeInTheDocument();
    const sorted = server.requestsTo('GET', '/v1/tasks').filter((request) => request.path === '/v1/tasks?status=active&sort=title&dir=asc&limit=100');
    expect(sorted).toHaveLength(1);
    expect(server.requestsTo('GET', '/v1/tasks/counts')).toHaveLength(countsBefore + 1);
  });

  it('keeps a status changed while a reload was on its way: the older rows do not put it back', async () => {
    server.on('GET', '/v1/tasks/counts', { body: { data: { total: 1, workspace_total: 1, groups: [] } } });
    const task = makeTask({ task_id: 'tsk_a', title: 'Draft the post', status: 'pending' });
    server.on('GET', '/v1/tasks', { body: { data: [task] } });
    renderAppAt('/w/acme/tasks');
    const grid = await screen.findByRole('grid', { name: 'Tasks' });
    await within(grid).findByRole('button', { name: /^Open — click to change to In Progress/ });

    // A reload read before the change, answered only after it.
    let answerStale!: () => void;
    server.on('GET', '/v1/tasks', () => new Promise((resolve) => (answerStale = () => resolve({ body: { data: [task] } }))));
    server.on('PATCH', '/v1/tasks/tsk_a', { body: { data: { ...task, status: 'in_progress' } } });
    publish({ kind: 'task:changed' });
    await waitFor(() => expect(answerStale).toBeTypeOf('function'));
    await userEvent.click(within(grid).getByRole('button', { name: /^Open — click to change to In Progress/ }));
    await waitFor(() => expect(server.requestsTo('PATCH', '/v1/tasks/tsk_a')).toHaveLength(1));
    expect(await within(grid).findByRole('button', { name: /^In Progress — click to change to Done/ })).toBeInTheDocument();
    answerStale();
    await waitFor(() => expect(server.requestsTo('GET', '/v1/tasks/counts').length).toBeGreaterThan(1));
    // The stale answer has been taken in once the list stops loading; the row still shows the change.
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(within(grid).getByRole('button', { name: /^In Progress — click to change to Done/ })).toBeInTheDocument();
  });
});
