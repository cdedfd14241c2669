import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';

const absence = (id: string, extra: Record<string, unknown>) => ({
  absence_id: id, actor_id: 'actor-1', display_name: 'Ada Lovelace', workspace_wide: false, kind: 'vacation',
  starts_on: '2099-03-02', ends_on: '2099-03-04', day_fraction: 1, note: null, ...extra,
});

describe('the time-off page for a member', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./time-off-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('offers neither "Everyone" nor closures, shows notes only where sent, and deletes only the member’s own entries', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { user: makeUser({ role: 'member' }) });
    server.on('GET', '/v1/absences', {
      body: {
        data: [
          absence('mine', { day_fraction: 0.5, note: 'Dentist' }),
          absence('closure', { actor_id: null, display_name: null, workspace_wide: true, kind: 'holiday', starts_on: '2099-12-24', ends_on: '2099-12-24' }),
          absence('colleague', { actor_id: 'actor-2', display_name: 'Bea', starts_on: '2000-01-03', ends_on: '2000-01-03' }),
        ],
      },
    });

    renderAppAt('/w/acme/settings/time-off');
    const table = await screen.findByRole('table');
    expect(screen.queryByRole('radio', { name: 'Everyone' })).not.toBeInTheDocument();
    const [, mine, closure, colleague] = within(table).getAllByRole('row');
    expect(mine).toHaveTextContent('YouDentist');
    expect(mine).toHaveTextContent('1.5');
    expect(within(mine!).getByRole('button', { name: 'Delete' })).toBeInTheDocument();
    expect(closure).toHaveTextContent('Everyone');
    expect(within(closure!).queryByRole('button', { name: 'Delete' })).not.toBeInTheDocument();
    expect(colleague).toHaveTextContent(/^BeaHoliday2000-01-031$/);
    expect(colleague).toHaveClass('settings-table__faded');
    expect(within(colleague!).queryByRole('button', { name: 'Delete' })).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Book time off' }));
    const dialog = await screen.findByRole('dialog', { name: 'Book time off' });
    await userEvent.click(within(dialog).getByRole('combobox', { name: 'Type' }));
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toEqual(['Holiday', 'Sick', 'Parental', 'Other']);
  });

  it('refuses an end before the start without sending anything', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { user: makeUser({ role: 'member' }) });
    server.on('GET', '/v1/absences', { body: { data: [] } });
    renderAppAt('/w/acme/settings/time-off');
    expect(await screen.findByText('Nothing booked.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Book time off' }));
    const dialog = await screen.findByRole('dialog', { name: 'Book time off' });
    const to = within(dialog).getByLabelText('To (inclusive)');
    await userEvent.clear(to);
    await userEvent.type(to, '2000-01-01');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Book' }));
    expect(await within(dialog).findByRole('alert')).toHaveTextContent('The end date must be on or after the start date');
    expect(server.requestsTo('POST', '/v1/absences')).toHaveLength(0);
  });
});

describe('the time-off page for an admin', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./time-off-page');
  }, 120_000);
  beforeEach(() => localStorage.clear());

  it('books leave for a colleague chosen among the people, agents left out', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { user: makeUser({ role: 'admin' }) });
    server.on('GET', '/v1/absences', { body: { data: [] } });
    const person = (actor_id: string, display_name: string, extra: Record<string, unknown> = {}) => ({
      actor_id, display_name, email: `${actor_id}@example.com`, role: 'member', avatar_url: null, actor_type: 'user', ...extra,
    });
    server.on('GET', '/v1/team/members', {
      body: { data: [person('act_bea', 'Bea'), person('act_bot', 'Triage bot', { actor_type: 'agent', role: 'agent', email: '' })] },
    });
    server.on('POST', '/v1/absences', { status: 201, body: { data: absence('new', { actor_id: 'act_bea', display_name: 'Bea' }) } });

    renderAppAt('/w/acme/settings/time-off');
    expect(await screen.findByText('Nothing booked.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Book time off' }));
    const dialog = await screen.findByRole('dialog', { name: 'Book time off' });
    await userEvent.click(await within(dialog).findByRole('combobox', { name: 'Who' }));
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toEqual(['You', 'Bea']);
    await userEvent.click(screen.getByRole('option', { name: 'Bea' }));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Book' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/absences')).toHaveLength(1));
    expect(server.requestsTo('POST', '/v1/absences')[0]!.json).toMatchObject({ kind: 'vacation', day_fraction: 1, actor_id: 'act_bea' });
  });
});
