import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { subscribe, type TabSyncMessage } from '../../core/tab-sync/tab-sync';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { installFakeShell, type FakeShell } from '../../test/fake-shell';
import { serveSessions, type FakeSessionServer } from '../sessions/testing/fake-session-server';
import { makeSession } from '../sessions/testing/make-session';
import { QuickPage } from './quick-page';

let server: FakeServer;
let sessions: FakeSessionServer;
let shell: FakeShell;
let messages: TabSyncMessage[];
let stopListening: () => void;

const PLATE_TODAY = [
  { plate_item_id: 'p1', title: 'Review budget', status: 'active', goal_title: 'Save money' },
  { plate_item_id: 'p2', title: 'Finished thing', status: 'done' },
];
const TASKS = [
  { task_id: 't1', title: 'Fix login' },
  { task_id: 't2', title: 'Budget alerts' },
];

function setUp({ mode = 'add-plate', session = null as ReturnType<typeof makeSession> | null, signedIn = true } = {}) {
  if (signedIn) localStorage.setItem('zobrin_access_token', 'token');
  shell = installFakeShell({ label: 'quick' });
  shell.reply('get_quick_mode', mode);
  shell.reply('get_session_state', () => ({ active: sessions.current !== null, paused: false, intent: null, started_at_ms: null }));
  server = installFakeFetch();
  sessions = serveSessions(server, session);
  server.on('GET', '/v1/plate', { body: { data: { today: PLATE_TODAY, capacity: {} } } });
  server.on('GET', '/v1/tasks?limit=20&status=pending,in_progress&sort=recent', { body: { data: TASKS } });
  render(<QuickPage />);
}

const field = () => screen.getByRole('textbox');
const shellStates = () => shell.invocationsOf('set_session_state');

beforeEach(() => {
  messages = [];
  stopListening = subscribe(['session:changed', 'plate:changed'], (message) => messages.push(message));
});
afterEach(() => {
  stopListening();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('quick page', { timeout: 20_000 }, () => {
  it('adopts the shell mode and offers the plate and tasks in start mode', async () => {
    setUp({ mode: 'start-session' });
    expect(await screen.findByPlaceholderText('Search your plate and tasks, or type what you’re working on…')).toBeInTheDocument();
    expect(await screen.findByRole('option', { name: /Review budget/ })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['◉Review budgetSave money↵', '☐Fix loginTask', '☐Budget alertsTask']);
    expect(screen.queryByRole('tab', { name: 'Stop session' })).not.toBeInTheDocument();

    await userEvent.type(field(), '{ArrowUp}');
    expect(screen.getByRole('option', { name: /Budget alerts/ })).toHaveAttribute('aria-selected', 'true');
    await userEvent.type(field(), '{ArrowDown}');
    expect(screen.getByRole('option', { name: /Review budget/ })).toHaveAttribute('aria-selected', 'true');
  });

  it('adds anyway on a second Enter after the plate was full, but not once the text changed', async () => {
    setUp();
    let refusals = 0;
    server.on('POST', '/v1/plate', (request) => {
      if ((request.json as { override_limit: boolean }).override_limit) return { status: 201, body: { data: { plate_item_id: 'new' } } };
      refusals += 1;
      return { status: 409, body: { error: { code: 'PLATE_CAPACITY_EXCEEDED', message: 'Plate is full' } } };
    });
    await screen.findByRole('option', { name: /Fix login/ });
    await userEvent.type(field(), 'Call the bank{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('Your plate is full for today. Press Enter again to add it anyway.');

    await userEvent.type(field(), '!{Backspace}{Enter}');
    await waitFor(() => expect(refusals).toBe(2));
    await userEvent.type(field(), '{Enter}');
    expect(await screen.findByRole('status')).toHaveTextContent('Added to your plate');
    expect(server.requestsTo('POST', '/v1/plate').map((r) => r.json)).toEqual([
      { entity_type: 'note', entity_id: null, title: 'Call the bank', override_limit: false },
      { entity_type: 'note', entity_id: null, title: 'Call the bank', override_limit: false },
      { entity_type: 'note', entity_id: null, title: 'Call the bank', override_limit: true },
    ]);
    expect(messages).toEqual([{ kind: 'plate:changed' }]);
    expect(field()).toHaveValue('');
  });

  it('adds a task pick as a task item', async () => {
    setUp();
    server.on('POST', '/v1/plate', { status: 201, body: { data: {} } });
    await userEvent.type(field(), 'login');
    await userEvent.type(field(), '{ArrowDown}{Enter}');
    await screen.findByText('Added to your plate');
    expect(server.requestsTo('POST', '/v1/plate')[0].json).toEqual({ entity_type: 'task', entity_id: 't1', title: 'Fix login', override_limit: false });
  });

  it('closes a paused session before starting, tells the shell and hides after 900 ms', async () => {
    setUp({ mode: 'start-session', session: makeSession({ state: 'paused' }) });
    expect(await screen.findByRole('tab', { name: 'Stop session' })).toBeInTheDocument();
    await screen.findByRole('option', { name: /Review budget/ });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    await userEvent.type(field(), '{Enter}');
    expect(await screen.findByText('Session started')).toBeInTheDocument();

    expect(server.requestsTo('POST', '/v1/sessions/s1/close')[0].json).toEqual({ closing_note: null });
    expect(server.requestsTo('POST', '/v1/sessions')[0].json).toEqual({
      intent_text: 'Review budget', source: 'timer', plate_item_id: 'p1', origin_source: 'plate', origin_ref: 'p1',
    });
    expect(messages).toEqual([{ kind: 'session:changed', session_id: 'started-1' }]);
    await waitFor(() => expect(shellStates()).toEqual([{ active: true, paused: false, intent: 'Review budget', startedAtMs: expect.any(Number) }]));

    await act(() => vi.advanceTimersByTimeAsync(800));
    expect(shell.invocationsOf('hide_quick_panel')).toHaveLength(0);
    await act(() => vi.advanceTimersByTimeAsync(100));
    await waitFor(() => expect(shell.invocationsOf('hide_quick_panel')).toHaveLength(1));
    expect(screen.queryByText('Session started')).not.toBeInTheDocument();
  });

  it('does not leave the tray showing a session it closed when the new start fails', async () => {
    setUp({ mode: 'start-session', session: makeSession() });
    server.on('POST', '/v1/sessions', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'Intent too long' } } });
    await userEvent.type(field(), 'Something new{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('Intent too long');
    expect(sessions.closed).toEqual(['s1']);
    expect(messages).toEqual([{ kind: 'session:changed', session_id: 's1' }]);
    await waitFor(() => expect(shellStates()).toEqual([{ active: false, paused: false, intent: null, startedAtMs: null }]));
    expect(field()).toHaveValue('Something new');
    expect(shell.invocationsOf('hide_quick_panel')).toHaveLength(0);
  });

  it('stops the running session with the typed closing note', async () => {
    setUp({ mode: 'stop-session', session: makeSession() });
    expect(await screen.findByPlaceholderText('Closing note (optional)')).toBeInTheDocument();
    await userEvent.type(field(), '  Done for today {Enter}');
    expect(await screen.findByText('Session stopped')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/sessions/s1/close')[0].json).toEqual({ closing_note: 'Done for today' });
    expect(messages).toEqual([{ kind: 'session:changed', session_id: 's1' }]);
    await waitFor(() => expect(shellStates()).toEqual([{ active: false, paused: false, intent: null, startedAtMs: null }]));
  });

  it('answers a stop without a running session', async () => {
    setUp({ mode: 'stop-session' });
    const stop = await screen.findByRole('button', { name: 'Stop' });
    expect(stop).toBeEnabled();
    await userEvent.click(stop);
    expect(await screen.findByRole('alert')).toHaveTextContent('No running session to stop.');
  });

  it('sends nothing without a stored access token', async () => {
    setUp({ signedIn: false });
    await userEvent.type(field(), 'Note{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('Not signed in — open Zobrin from the tray first.');
    expect(server.requests.filter((r) => r.method !== 'GET')).toEqual([]);
    // The panel never went busy: the button kept its text.
    expect(screen.getByRole('button', { name: 'Add' })).toBeEnabled();
  });

  it('shows the fixed text for failures that are not server errors', async () => {
    setUp();
    server.on('POST', '/v1/plate', 'network-error');
    await userEvent.type(field(), 'Note{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent("Can't reach Zobrin — check your connection and try again.");
  });

  it('follows mode events from the shell, ignoring unknown ones', async () => {
    setUp();
    await screen.findByRole('option', { name: /Fix login/ });
    act(() => shell.emit('zobrin://quick-mode', 'open-sesame'));
    expect(screen.getByRole('tab', { name: 'Add to plate' })).toHaveAttribute('aria-selected', 'true');
    act(() => shell.emit('zobrin://quick-mode', 'stop-session'));
    expect(screen.getByRole('tab', { name: 'Stop session' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole('tab', { name: 'Start session' }));
    expect(field()).toHaveFocus();
    expect(screen.getByPlaceholderText('Search your plate and tasks, or type what you’re working on…')).toBeInTheDocument();
  });

  it('closes on Ctrl+W and the close button', async () => {
    setUp();
    await userEvent.type(field(), 'draft');
    await userEvent.keyboard('{Control>}w{/Control}');
    await waitFor(() => expect(shell.invocationsOf('hide_quick_panel').length).toBeGreaterThanOrEqual(1));
    expect(field()).toHaveValue('');
    const before = shell.invocationsOf('hide_quick_panel').length;
    await userEvent.click(screen.getByRole('button', { name: 'Close' }));
    await waitFor(() => expect(shell.invocationsOf('hide_quick_panel')).toHaveLength(before + 1));
  });

  it('fits the window to the card, logging a failed resize', async () => {
    type Entry = { borderBoxSize: Array<{ blockSize: number }>; contentRect: { height: number } };
    const observers: Array<(entries: Entry[]) => void> = [];
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(callback: (entries: Entry[]) => void) {
          observers.push(callback);
        }
        observe() {}
        disconnect() {}
      },
    );
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    setUp();
    // The border box counts (the content box excludes the card's padding).
    act(() => observers[0]([{ borderBoxSize: [{ blockSize: 143.2 }], contentRect: { height: 111.2 } }]));
    await waitFor(() =>
      expect(shell.invocationsOf('plugin:window|set_size')).toEqual([
        { label: 'quick', value: { type: 'Logical', width: 620, height: 168 } },
      ]),
    );
    shell.fail('plugin:window|set_size', 'not allowed');
    act(() => observers[0]([{ borderBoxSize: [{ blockSize: 200 }], contentRect: { height: 168 } }]));
    await waitFor(() => expect(logged).toHaveBeenCalledWith('[quick] window resize failed'));
    logged.mockRestore();
  });

  it('makes the page transparent while shown', () => {
    document.body.style.background = 'white';
    setUp();
    expect(document.body.style.background).toBe('transparent');
  });

  it('keeps the page painted in a window the shell cut to a card (no compositor)', () => {
    document.body.style.background = 'white';
    document.documentElement.setAttribute('data-window-frame', 'opaque');
    try {
      setUp();
      expect(document.body.style.background).toBe('white');
    } finally {
      document.documentElement.removeAttribute('data-window-frame');
    }
  });
});
