import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, useLocation } from 'react-router';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../core/i18n/i18n';
import { IDLE_CHANGED_EVENT, REQUEST_SESSION_SYNC_EVENT } from '../../core/desktop/desktop-bridge';
import { publish, subscribe, type TabSyncMessage } from '../../core/tab-sync/tab-sync';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { installFakeShell, type FakeShell } from '../../test/fake-shell';
import { playSessionCue } from '../sound/sound-engine';
import { ActiveSessionProvider, useActiveSession } from './active-session-provider';
import { SessionBar } from './session-bar';
import type { SessionRecord } from './session-types';
import { makeSession } from './testing/make-session';
import { serveSessions, type FakeSessionServer } from './testing/fake-session-server';

vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn(), dismiss: vi.fn() }) }));
vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn() }));

const ACTIVE_LIST = '/v1/sessions?state=active&limit=1';

let server: FakeServer;
let messages: TabSyncMessage[];
let stopListening: () => void;

let sessions: FakeSessionServer;
/** Makes `session` the user's current one on the server (or none). */
function serveCurrent(session: SessionRecord | null) {
  if (sessions) sessions.set(session);
  else sessions = serveSessions(server, session);
}

function Operations() {
  const holder = useActiveSession();
  return (
    <div>
      <output aria-label="loading">{String(holder.isLoading)}</output>
      <output aria-label="inferring">{String(holder.isInferring)}</output>
      <output aria-label="refresh key">{holder.refreshKey}</output>
      <output aria-label="metadata">{JSON.stringify(holder.appliedMetadata)}</output>
      <button onClick={() => holder.startSession({ kind: 'text', text: 'New thing' }).catch(() => {})}>start</button>
    </div>
  );
}

function Address() {
  const location = useLocation();
  return <output aria-label="address">{location.pathname + location.search}</output>;
}

function renderHolder(path = '/w/acme/home') {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <ActiveSessionProvider>
        <SessionBar />
        <Operations />
        <Address />
      </ActiveSessionProvider>
    </MemoryRouter>,
  );
}

const loaded = () => waitFor(() => expect(screen.getByLabelText('loading')).toHaveTextContent('false'));

beforeEach(() => {
  server = installFakeFetch();
  sessions = undefined as unknown as FakeSessionServer;
  messages = [];
  stopListening = subscribe(['session:changed', 'plate:changed'], (message) => messages.push(message));
  vi.mocked(toast).mockClear();
  vi.mocked(playSessionCue).mockClear();
});

afterEach(() => {
  stopListening();
  vi.useRealTimers();
});

describe('loading the current session', () => {
  it('prefers the running session over a paused one', async () => {
    serveCurrent(makeSession());
    server.on('GET', '/v1/sessions?state=paused&limit=1', { body: { data: [{ session_id: 'other' }] } });
    renderHolder();
    expect(await screen.findByText('Write the quarterly report')).toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/sessions?state=paused&limit=1')).toHaveLength(0);
    expect(screen.getByLabelText('metadata')).toHaveTextContent('{"projectName":"Reporting","goalTitle":"Ship Q2"}');
  });

  it('shows a paused session whose time does not tick', async () => {
    serveCurrent(makeSession({ state: 'paused', elapsed_seconds: 3_725 }));
    renderHolder();
    expect(await screen.findByText('Paused')).toBeInTheDocument();
    expect(screen.getByLabelText('Elapsed time')).toHaveTextContent('01:02:05');
    await act(() => new Promise((resolve) => setTimeout(resolve, 1_100)));
    expect(screen.getByLabelText('Elapsed time')).toHaveTextContent('01:02:05');
  });

  it('ticks a running session every second from the time the reply arrived', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    serveCurrent(makeSession({ elapsed_seconds: 59 }));
    renderHolder();
    expect(await screen.findByLabelText('Elapsed time')).toHaveTextContent('00:00:59');
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(screen.getByLabelText('Elapsed time')).toHaveTextContent('00:01:01');
  });

  it('treats a failed load as no session, without announcing an end', async () => {
    serveCurrent(makeSession());
    renderHolder();
    await screen.findByText('Write the quarterly report');
    server.on('GET', ACTIVE_LIST, { status: 500, body: { error: { code: 'X', message: 'down' } } });
    act(() => window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(screen.queryByText('Write the quarterly report')).not.toBeInTheDocument());
    expect(toast).not.toHaveBeenCalled();
  });

  it('reloads with a raised refresh key when the window regains focus or another tab announces a change', async () => {
    serveCurrent(null);
    renderHolder();
    await loaded();
    const key = Number(screen.getByLabelText('refresh key').textContent);
    serveCurrent(makeSession({ session_id: 's2', intent_text: 'From the other tab' }));
    act(() => publish({ kind: 'session:changed', session_id: 's2' }));
    expect(await screen.findByText('From the other tab')).toBeInTheDocument();
    act(() => window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(Number(screen.getByLabelText('refresh key').textContent)).toBe(key + 2));
    // A session started elsewhere is not announced.
    expect(toast).not.toHaveBeenCalled();
    expect(playSessionCue).not.toHaveBeenCalled();
  });
});

describe('telling the shell', { timeout: 20_000 }, () => {
  it('pushes at start-up, when the session is found, on pause and on every sync request', async () => {
    const shell = installFakeShell({ label: 'main' });
    const session = makeSession({ started_at: '2026-03-02T09:00:00.000Z' });
    serveCurrent(session);
    renderHolder();
    await screen.findByText('Write the quarterly report');
    const started = Date.parse('2026-03-02T09:00:00.000Z');
    await waitFor(() =>
      expect(shell.invocationsOf('set_session_state')).toEqual([
        { active: false, paused: false, intent: null, startedAtMs: null },
        { active: true, paused: false, intent: 'Write the quarterly report', startedAtMs: started },
      ]),
    );

    await userEvent.click(screen.getByRole('button', { name: 'Pause session' }));
    await screen.findByText('Paused');
    await waitFor(() =>
      expect(shell.invocationsOf('set_session_state').at(-1)).toEqual({
        active: true,
        paused: true,
        intent: 'Write the quarterly report',
        startedAtMs: started,
      }),
    );
    const count = shell.invocationsOf('set_session_state').length;
    act(() => window.dispatchEvent(new Event(REQUEST_SESSION_SYNC_EVENT)));
    await waitFor(() => expect(shell.invocationsOf('set_session_state')).toHaveLength(count + 1));
  });
});

describe('pausing and resuming', { timeout: 20_000 }, () => {
  it('records the pause and fills its resume time, announcing each change without reloading', async () => {
    serveCurrent(makeSession());
    renderHolder();
    await loaded();
    const loads = server.requests.filter((r) => r.method === 'GET').length;
    const refreshKey = screen.getByLabelText('refresh key').textContent;
    await userEvent.click(await screen.findByRole('button', { name: 'Pause session' }));
    expect(await screen.findByText('Paused')).toBeInTheDocument();
    expect(screen.getByLabelText('Elapsed time')).toHaveTextContent('00:05:00');
    await userEvent.click(screen.getByRole('button', { name: 'Resume session' }));
    await waitFor(() => expect(screen.queryByText('Paused')).not.toBeInTheDocument());
    expect(messages.filter((m) => m.kind === 'session:changed')).toEqual([
      { kind: 'session:changed', session_id: 's1' },
      { kind: 'session:changed', session_id: 's1' },
    ]);
    expect(server.requestsTo('POST', '/v1/sessions/s1/pause')[0].json).toEqual({});
    // The holder knows its own changes: no reload, and the refresh key stays.
    expect(server.requests.filter((r) => r.method === 'GET')).toHaveLength(loads);
    expect(screen.getByLabelText('refresh key')).toHaveTextContent(refreshKey ?? '');
  });

  it('leaves the session as it was when pausing fails', async () => {
    serveCurrent(makeSession());
    server.once('POST', '/v1/sessions/s1/pause', { status: 409, body: { error: { code: 'CONFLICT', message: 'Not running' } } });
    renderHolder();
    await userEvent.click(await screen.findByRole('button', { name: 'Pause session' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('Not running'));
    expect(screen.queryByText('Paused')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Pause session' })).toBeEnabled();
  });
});

describe('starting', { timeout: 20_000 }, () => {
  it('adopts the new session, announces it, reports the first session once and waits for inference', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    serveCurrent(null);
    server.on('POST', '/v1/onboarding/steps/first_session/complete', { status: 500, body: {} });
    renderHolder();
    await loaded();

    await userEvent.click(screen.getByRole('button', { name: 'start' }), { advanceTimers: vi.advanceTimersByTime });
    expect(await screen.findByText('New thing')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/sessions')[0].json).toEqual({ intent_text: 'New thing', source: 'timer' });
    expect(messages).toContainEqual({ kind: 'session:changed', session_id: 'started-1' });
    expect(localStorage.getItem('zobrin_step_first_session')).toBe('1');
    expect(screen.getByLabelText('inferring')).toHaveTextContent('true');

    sessions.set({ ...sessions.current!, goal_id: 'g9', goal: { goal_id: 'g9', title: 'Inferred goal' } });
    await act(() => vi.advanceTimersByTimeAsync(4_000));
    await waitFor(() => expect(screen.getByLabelText('inferring')).toHaveTextContent('false'));
    expect(screen.getByLabelText('metadata')).toHaveTextContent('Inferred goal');

    await userEvent.click(screen.getByRole('button', { name: 'start' }), { advanceTimers: vi.advanceTimersByTime });
    await waitFor(() => expect(server.requestsTo('POST', '/v1/sessions')).toHaveLength(2));
    expect(server.requestsTo('POST', '/v1/onboarding/steps/first_session/complete')).toHaveLength(1);
  });

  it.each([
    [59, 'Closed “Old work” after 59m'],
    [60, 'Closed “Old work” after 1h'],
    [65, 'Closed “Old work” after 1h 5m'],
    [0, 'Closed “Old work” after 1m'],
  ])('tells of a plate session it closed after %d minutes for 8 seconds, offering to tick it off', async (workedMin, text) => {
    serveCurrent(null);
    sessions.nextStartExtras = { closed_previous: { plate_item_id: 'pi1', intent_text: 'Old work', worked_min: workedMin } };
    server.on('PATCH', '/v1/plate/pi1', { body: { data: {} } });
    renderHolder();
    await loaded();
    await userEvent.click(screen.getByRole('button', { name: 'start' }));
    await waitFor(() => expect(toast).toHaveBeenCalled());
    const [message, options] = vi.mocked(toast).mock.calls[0] as [string, { description: string; duration: number; action: { label: string; onClick: () => void } }];
    expect(message).toBe(text);
    expect(options).toMatchObject({ description: 'Still on your plate — mark it done?', duration: 8_000, action: { label: 'Mark done' } });

    act(() => options.action.onClick());
    await waitFor(() => expect(messages).toContainEqual({ kind: 'plate:changed' }));
    expect(server.requestsTo('PATCH', '/v1/plate/pi1')[0].json).toEqual({ status: 'done' });
  });

  it('starts the intent handed over by sign-in once, trimmed and cut to 200 characters', async () => {
    sessionStorage.setItem('zobrin_pending_intent', `  ${'x'.repeat(250)} `);
    serveCurrent(null);
    renderHolder();
    await waitFor(() => expect(server.requestsTo('POST', '/v1/sessions')).toHaveLength(1));
    expect(server.requestsTo('POST', '/v1/sessions')[0].json).toMatchObject({ intent_text: 'x'.repeat(200) });
    expect(sessionStorage.getItem('zobrin_pending_intent')).toBeNull();
  });

  it('keeps the pending intent out when a session is already running', async () => {
    sessionStorage.setItem('zobrin_pending_intent', 'Something');
    serveCurrent(makeSession());
    renderHolder();
    await screen.findByText('Write the quarterly report');
    await loaded();
    expect(server.requestsTo('POST', '/v1/sessions')).toHaveLength(0);
    expect(sessionStorage.getItem('zobrin_pending_intent')).toBeNull();
  });
});

describe('changes the server made', { timeout: 20_000 }, () => {
  it('announces a calendar start once across tabs and reloads', async () => {
    const calendar = makeSession({ session_id: 'cal', source: 'google_calendar', started_at: new Date(Date.now() - 3 * 60_000).toISOString() });
    serveCurrent(calendar);
    const first = renderHolder();
    await screen.findByText('Write the quarterly report');
    first.unmount();
    renderHolder();
    await screen.findByText('Write the quarterly report');
    expect(toast).toHaveBeenCalledExactlyOnceWith('Session started from your calendar', { id: 'auto-start-cal' });
    expect(playSessionCue).toHaveBeenCalledExactlyOnceWith('session_auto_started');
  });

  it('announces an end it did not cause, but not one another tab announced', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    serveCurrent(makeSession());
    renderHolder();
    await screen.findByText('Write the quarterly report');
    await act(() => vi.advanceTimersByTimeAsync(6_000));

    serveCurrent(null);
    act(() => window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(screen.queryByText('Write the quarterly report')).not.toBeInTheDocument());
    expect(toast).toHaveBeenCalledExactlyOnceWith('Session ended', { id: 'auto-end-s1' });
    expect(playSessionCue).toHaveBeenCalledExactlyOnceWith('session.auto_closed');

    serveCurrent(makeSession({ session_id: 's2', intent_text: 'Second' }));
    act(() => window.dispatchEvent(new Event('focus')));
    await screen.findByText('Second');
    await act(() => vi.advanceTimersByTimeAsync(6_000));
    serveCurrent(null);
    act(() => publish({ kind: 'session:changed', session_id: null }));
    await waitFor(() => expect(screen.queryByText('Second')).not.toBeInTheDocument());
    expect(toast).toHaveBeenCalledTimes(1);
  });
});

describe('idle reports from the shell', () => {
  let shell: FakeShell;
  beforeEach(() => {
    shell = installFakeShell({ label: 'main' });
    shell.reply('plugin:notification|is_permission_granted', true);
  });
  const idle = (idleSeconds: number, isIdle = true) =>
    act(() => window.dispatchEvent(new CustomEvent(IDLE_CHANGED_EVENT, { detail: { idle: isIdle, idleSeconds } })));

  it.each([
    [312, 5],
    [330, 6],
    [20, 1],
  ])('after %d idle seconds says the user was away %d min', async (seconds, minutes) => {
    serveCurrent(makeSession());
    renderHolder();
    await screen.findByText('Write the quarterly report');
    idle(seconds);
    await waitFor(() =>
      expect(shell.invocationsOf('plugin:notification|notify')).toEqual([
        { options: { title: 'Still working?', body: `You've been away ${minutes} min — "Write the quarterly report" is still tracking.` } },
      ]),
    );
  });

  it('says nothing during a paused session or when the user returns', async () => {
    serveCurrent(makeSession({ state: 'paused' }));
    renderHolder();
    await screen.findByText('Paused');
    idle(400);
    idle(0, false);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(shell.invocationsOf('plugin:notification|notify')).toEqual([]);
  });
});

describe('activity heartbeat', () => {
  it('beats every two minutes, reports idle once after 15 minutes and active again at the first input', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    serveCurrent(null);
    server.on('POST', '/v1/heartbeat', { status: 204 });
    renderHolder();
    await loaded();
    const beats = () => server.requestsTo('POST', '/v1/heartbeat').map((r) => (r.json as { status: string }).status);

    await act(() => vi.advanceTimersByTimeAsync(120_000));
    expect(beats()).toEqual(['active']);
    await act(() => vi.advanceTimersByTimeAsync(20 * 60_000));
    expect(beats()).toEqual(['active', 'active', 'active', 'active', 'active', 'active', 'active', 'idle']);
    act(() => window.dispatchEvent(new KeyboardEvent('keydown')));
    await waitFor(() => expect(beats().at(-1)).toBe('active'));
    expect(beats()).toHaveLength(9);
    expect(server.requestsTo('POST', '/v1/heartbeat')[0].json).toEqual({ status: 'active', source: 'browser' });
  });
});
