import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, useLocation, useNavigate } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../core/i18n/i18n';
import { subscribe, type TabSyncMessage } from '../../core/tab-sync/tab-sync';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { ActiveSessionProvider } from './active-session-provider';
import { SessionBar } from './session-bar';
import type { SessionRecord } from './session-types';
import { serveSessions, type FakeSessionServer } from './testing/fake-session-server';
import { makeSession } from './testing/make-session';

vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn(), dismiss: vi.fn() }) }));
vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn() }));

let server: FakeServer;
let sessions: FakeSessionServer;
let messages: TabSyncMessage[];
let stopListening: () => void;

function Address() {
  const location = useLocation();
  const navigate = useNavigate();
  return (
    <>
      <output aria-label="address">{location.pathname + location.search}</output>
      <button onClick={() => navigate('/w/acme/home?close=s1', { replace: true })}>reopen</button>
    </>
  );
}

/** A signed-in page at `address` with the session holder, its bar and the address shown. */
function renderPage(address: string) {
  render(
    <MemoryRouter initialEntries={[address]}>
      <ActiveSessionProvider>
        <SessionBar />
        <Address />
      </ActiveSessionProvider>
    </MemoryRouter>,
  );
}

async function openStopDialog(session: SessionRecord = makeSession()) {
  sessions = serveSessions(server, session);
  renderPage('/w/acme/home?tab=1');
  await userEvent.click(await screen.findByRole('button', { name: 'Stop session' }));
  return screen.findByRole('dialog', { name: 'Session closed' });
}

/** Picks an option of one of the dialog's kit selects. */
async function choose(dialog: HTMLElement, select: string, option: string) {
  await userEvent.click(within(dialog).getByRole('combobox', { name: select }));
  await userEvent.click(await screen.findByRole('option', { name: option }));
}

const sessionPatches = () => server.requestsTo('PATCH', '/v1/sessions/s1').map((r) => r.json);
const address = () => screen.getByLabelText('address').textContent;

beforeEach(() => {
  server = installFakeFetch();
  server.on('GET', '/v1/goals?status=active', { body: { data: [{ goal_id: 'g1', title: 'Ship Q2' }, { goal_id: 'g2', title: 'Hire' }] } });
  server.on('GET', '/v1/projects?archived=false', { body: { data: [{ project_id: 'p1', name: 'Reporting' }, { project_id: 'p2', name: 'Infra' }] } });
  server.on('PATCH', '/v1/sessions/s1', (request) => ({ body: { data: { ...makeSession(), ...(request.json as object) } } }));
  server.on('PATCH', '/v1/plate/pi1', { body: { data: {} } });
  messages = [];
  stopListening = subscribe(['session:changed', 'plate:changed'], (message) => messages.push(message));
});

afterEach(() => stopListening());

describe('stop dialog', { timeout: 60_000 }, () => {
  it('closes the session once, with its summary, and leaves the page when skipped', async () => {
    const dialog = await openStopDialog(makeSession({ elapsed_seconds: 65 * 60 }));
    expect(address()).toBe('/w/acme/home?tab=1&close=s1');
    expect(server.requestsTo('POST', '/v1/sessions/s1/close')[0].json).toEqual({});
    expect(within(dialog).getByText('Add optional details about what you accomplished.')).toBeInTheDocument();
    expect(within(dialog).getByText('1h 5m tracked · intentional — counts toward «Ship Q2»')).toBeInTheDocument();
    expect(within(dialog).getByPlaceholderText('What did you accomplish?')).toHaveFocus();
    expect(screen.queryByRole('region', { name: 'Current session' })).not.toBeInTheDocument();
    expect(messages).toContainEqual({ kind: 'session:changed', session_id: null });

    await userEvent.click(within(dialog).getByRole('button', { name: 'Skip' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(address()).toBe('/w/acme/home?tab=1');
    expect(sessionPatches()).toEqual([]);

    await userEvent.click(screen.getByRole('button', { name: 'reopen' }));
    expect(await screen.findByRole('dialog', { name: 'Session closed' })).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/sessions/s1/close')).toHaveLength(1);
  });

  it('saves only the details given', async () => {
    const dialog = await openStopDialog();
    await userEvent.type(within(dialog).getByPlaceholderText('What did you accomplish?'), '  Drafted the summary ');
    await choose(dialog, 'Project', 'Infra');
    await userEvent.type(within(dialog).getByLabelText('Tags (comma-separated)'), 'writing, , q2');
    await userEvent.type(within(dialog).getByLabelText('Estimated time (min)'), '90');
    await userEvent.click(within(dialog).getByLabelText('Operational & support'));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save details' }));

    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(sessionPatches()).toEqual([
      { closing_note: 'Drafted the summary', project_id: 'p2', user_tags: ['writing', 'q2'], estimated_duration_min: 90, work_mode: 'reactive' },
    ]);
  });

  it('sends no patch for an empty form but still ticks off the plate item', async () => {
    const dialog = await openStopDialog(makeSession({ plate_item_id: 'pi1' }));
    expect(within(dialog).getByLabelText(/More to do/)).toBeChecked();
    await userEvent.click(within(dialog).getByLabelText(/Done — check it off/));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save details' }));
    await waitFor(() => expect(messages).toContainEqual({ kind: 'plate:changed' }));
    expect(server.requestsTo('PATCH', '/v1/plate/pi1')[0].json).toEqual({ status: 'done' });
    expect(sessionPatches()).toEqual([]);
  });

  it('sends a changed work mode alone when dismissed without saving', async () => {
    const dialog = await openStopDialog(makeSession({ goal_id: null, goal: null }));
    expect(within(dialog).getByText(/reactive — sessions with a goal count as intentional/)).toBeInTheDocument();
    await userEvent.click(within(dialog).getByLabelText('Planned focus'));
    await userEvent.type(within(dialog).getByPlaceholderText('What did you accomplish?'), 'not saved');
    await userEvent.keyboard('{Escape}');
    await waitFor(() => expect(sessionPatches()).toEqual([{ work_mode: 'planned' }]));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('counts a goal chosen in the dialog toward the summary', async () => {
    const dialog = await openStopDialog(makeSession({ goal_id: null, goal: null }));
    await choose(dialog, 'Goal', 'Hire');
    expect(within(dialog).getByText(/intentional — counts toward «Hire»/)).toBeInTheDocument();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save details' }));
    await waitFor(() => expect(sessionPatches()).toEqual([{ goal_id: 'g2' }]));
  });

  it('keeps focus inside and closes on Escape from any control', async () => {
    const dialog = await openStopDialog();
    for (let step = 0; step < 12; step += 1) {
      await userEvent.tab();
      expect(dialog).toContainElement(document.activeElement as HTMLElement);
    }
    await userEvent.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(address()).toBe('/w/acme/home?tab=1');
  });

  it('keeps the dialog open with what was typed when saving fails', async () => {
    server.on('PATCH', '/v1/sessions/s1', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'Too long' } } });
    const dialog = await openStopDialog();
    await userEvent.type(within(dialog).getByPlaceholderText('What did you accomplish?'), 'Notes');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save details' }));
    await waitFor(() => expect(within(dialog).getByRole('button', { name: 'Save details' })).toBeEnabled());
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(within(dialog).getByPlaceholderText('What did you accomplish?')).toHaveValue('Notes');
  });

  it('shows the closed state when opened again while the first close is still under way', async () => {
    sessions = serveSessions(server, makeSession({ elapsed_seconds: 65 * 60 }));
    let answer!: () => void;
    const answered = new Promise<void>((resolve) => {
      answer = resolve;
    });
    server.once('POST', '/v1/sessions/s1/close', async () => {
      await answered;
      return { body: { data: { actual_duration_min: 65 } } };
    });
    renderPage('/w/acme/home');
    await userEvent.click(await screen.findByRole('button', { name: 'Stop session' }));
    const first = await screen.findByRole('dialog', { name: 'Closing session...' });
    await userEvent.click(within(first).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'reopen' }));
    expect(await screen.findByRole('dialog', { name: 'Closing session...' })).toBeInTheDocument();
    answer();
    const closed = await screen.findByRole('dialog', { name: 'Session closed' });
    expect(within(closed).getByText(/^1h 5m tracked/)).toBeInTheDocument();
    expect(within(closed).getByRole('button', { name: 'Save details' })).toBeEnabled();
    expect(server.requestsTo('POST', '/v1/sessions/s1/close')).toHaveLength(1);
  });

  it('disappears and keeps the session when closing fails', async () => {
    sessions = serveSessions(server, makeSession());
    server.once('POST', '/v1/sessions/s1/close', { status: 500, body: {} });
    renderPage('/w/acme/home');
    await userEvent.click(await screen.findByRole('button', { name: 'Stop session' }));
    await waitFor(() => expect(address()).toBe('/w/acme/home'));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(screen.getByText('Write the quarterly report')).toBeInTheDocument();
    expect(sessions.closed).toEqual([]);
  });
});
