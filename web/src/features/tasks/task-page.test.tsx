import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';

const TASK = {
  task_id: 't1', human_id: 'TSK-1', title: 'Write copy', status: 'in_progress', project_id: null, goal_id: null, team_id: null, work_type_id: null,
  assignee_id: null, due_date: null, target_date: null, estimated_duration_min: null, time_logged_min: 90, description: null, origin_source: null,
  origin_ref: null, origin_url: null, completed_at: null, field_values: {}, subtasks: [], created_at: '2026-03-01T09:00:00.000Z', updated_at: '2026-03-01T09:00:00.000Z',
};
const session = (overrides: Record<string, unknown>) => ({
  session_id: null, actor_id: 'act_bea', display_name: 'Bea', is_own_session: false, intent_text: null, masked: false, state: 'closed',
  started_at: '2026-03-02T09:00:00.000Z', closed_at: '2026-03-02T09:30:00.000Z', duration_min: 30, project_name: null, goal_title: null, ...overrides,
});

describe("the task page", { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./task-page');
  }, 120_000);

  it("shows teammates' sessions beside the viewer's own, private ones as who and when only", async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/tasks/t1', { body: { data: TASK } });
    server.on('GET', '/v1/tasks/t1/sessions?limit=10', {
      body: {
        data: [
          session({ session_id: 's3', actor_id: 'act_me', display_name: 'Me', is_own_session: true, intent_text: 'Tighten the intro', started_at: '2026-03-04T09:00:00.000Z' }),
          session({ masked: true, started_at: '2026-03-03T09:00:00.000Z' }),
          session({ session_id: 's1', intent_text: 'Draft the hero text' }),
          session({ actor_id: 'act_cy', display_name: 'Cy', started_at: '2026-03-01T09:00:00.000Z' }),
        ],
      },
    });

    renderAppAt('/w/acme/tasks/t1');
    const list = within(await screen.findByRole('list', { name: 'Sessions on this task' }, { timeout: 30_000 }));
    const rows = list.getAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual([
      'Tighten the introYouMar 4',
      'Busy Private sessionBeaMar 3',
      'Draft the hero textBeaMar 2',
      "Session details aren't shared in this workspaceCyMar 1",
    ]);
    expect(list.getByRole('link', { name: 'Draft the hero text' })).toHaveAttribute('href', '/w/acme/sessions/s1');
    expect(within(rows[1]!).queryByRole('link')).toBeNull();
    expect(within(rows[3]!).queryByRole('link')).toBeNull();
  });

  it("keeps what is typed in one field when an earlier field's save reloads the task", async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    let stored = { ...TASK, status: 'pending' };
    let releaseReload = () => undefined as void;
    const reloadHeld = new Promise<void>((resolve) => (releaseReload = resolve));
    let saves = 0;
    let heldReloads = 0;
    server.on('GET', '/v1/tasks/t1/sessions?limit=10', { body: { data: [] } });
    server.on('GET', '/v1/tasks/t1', async () => {
      // Reads after the status save are held until the estimate is being typed.
      if (saves > 0) {
        heldReloads += 1;
        const answer = { body: { data: stored } };
        await reloadHeld;
        return answer;
      }
      return { body: { data: stored } };
    });
    server.on('PATCH', '/v1/tasks/t1', (request) => {
      saves += 1;
      stored = { ...stored, ...(request.json as object) };
      return { body: { data: stored } };
    });

    renderAppAt('/w/acme/tasks/t1');
    const user = userEvent.setup();
    await user.click(await screen.findByRole('combobox', { name: 'Status' }, { timeout: 30_000 }));
    await user.click(await screen.findByRole('option', { name: 'In Progress' }));
    await waitFor(() => expect(heldReloads).toBeGreaterThan(0));
    const estimate = screen.getByRole('spinbutton', { name: 'Estimate (min)' });
    await user.type(estimate, '45');
    releaseReload();
    await waitFor(() => expect(screen.getByRole('combobox', { name: 'Status' })).toHaveTextContent('In Progress'));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(estimate).toHaveValue(45);
    await user.tab();
    await waitFor(() => expect(stored.estimated_duration_min).toBe(45));
  });
});
