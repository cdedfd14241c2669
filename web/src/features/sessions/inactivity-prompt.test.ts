import { waitFor } from '@testing-library/react';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flashFaviconAttention } from '../../core/tab-icon/tab-icon';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { dismissPromptsForOtherSessions, inactivityPromptTexts, promptInactivity, type InactivityCheck, type PromptContext } from './inactivity-prompt';

vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn(), dismiss: vi.fn() }) }));
vi.mock('../../core/tab-icon/tab-icon', () => ({ flashFaviconAttention: vi.fn() }));

const NOW = Date.parse('2026-03-02T10:00:00');
const check = (id: string, payload: InactivityCheck['payload'], extra: Partial<InactivityCheck> = {}): InactivityCheck => ({
  notification_id: id,
  type: 'session.inactivity_check',
  payload,
  ...extra,
});
const current = { currentSessionId: 's1', sessionLoading: false, firstLoad: false, now: NOW };

let server: FakeServer;
beforeEach(() => {
  server = installFakeFetch();
  server.on('PATCH', '/v1/notifications/n1/read', { status: 204 });
  server.on('PATCH', '/v1/notifications/n2/read', { status: 204 });
  vi.mocked(toast).mockClear();
  vi.mocked(toast.dismiss).mockClear();
  vi.mocked(flashFaviconAttention).mockClear();
});
afterEach(() => dismissPromptsForOtherSessions('none'));

describe('inactivity prompt', () => {
  it.each([
    [{ intent_preview: 'Budget', auto_stop_at: '2026-03-02T09:05:00' }, 'Still on “Budget”?', 'Zobrin will pause it around 09:05 if you\'re away — tap “I\'m here” to keep going.'],
    [{ auto_stop_at: 'not a time' }, 'Still on your session?', 'Zobrin will pause it soon if you\'re away — tap “I\'m here” to keep going.'],
    [{}, 'Still on your session?', 'Zobrin will pause it soon if you\'re away — tap “I\'m here” to keep going.'],
  ])('reads %o as its title and description', (payload, title, description) => {
    expect(inactivityPromptTexts(payload)).toEqual({ title, description });
  });

  it('asks for two minutes and blinks the tab; "I\'m here" marks it read and beats', async () => {
    server.on('POST', '/v1/heartbeat', { body: { data: {} } });
    promptInactivity(check('n1', { session_id: 's1', intent_preview: 'Budget' }), current);
    expect(toast).toHaveBeenCalledWith('Still on “Budget”?', expect.objectContaining({ id: 'n1', duration: 120_000 }));
    expect(flashFaviconAttention).toHaveBeenCalledOnce();

    const options = vi.mocked(toast).mock.calls[0][1] as unknown as { action: { label: string; onClick: () => void } };
    expect(options.action.label).toBe("I'm here");
    options.action.onClick();
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Got it — keeping your session running.'));
    expect(server.requestsTo('PATCH', '/v1/notifications/n1/read')).toHaveLength(1);
    expect(server.requestsTo('POST', '/v1/heartbeat')[0].json).toEqual({ status: 'active', source: 'browser' });
  });

  it('says so when the beat fails', async () => {
    server.on('POST', '/v1/heartbeat', 'network-error');
    promptInactivity(check('n1', { session_id: 's1' }), current);
    (vi.mocked(toast).mock.calls[0][1] as unknown as { action: { onClick: () => void } }).action.onClick();
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('Could not register activity'));
  });

  it.each<[string, InactivityCheck, Partial<PromptContext>, boolean]>([
    ['another session', check('n1', { session_id: 'old' }), {}, false],
    ['a read notification', check('n1', { session_id: 's1' }, { read_at: '2026-03-02T09:00:00Z' }), {}, false],
    ['any session while loading', check('n1', { session_id: 'x' }), { currentSessionId: null, sessionLoading: true }, true],
    ['a past deadline on the first load', check('n1', { session_id: 's1', auto_stop_at: '2026-03-02T09:59:00' }), { firstLoad: true }, false],
    ['a future deadline on the first load', check('n1', { session_id: 's1', auto_stop_at: '2026-03-02T10:05:00' }), { firstLoad: true }, true],
    ['no deadline on the first load', check('n1', { session_id: 's1' }), { firstLoad: true }, false],
  ])('about %s is shown: %s', (_, notification, context, shown) => {
    promptInactivity(notification, { ...current, ...context });
    expect(vi.mocked(toast).mock.calls.length > 0).toBe(shown);
  });

  it('marks a prompt about another session read without showing it', async () => {
    promptInactivity(check('n1', { session_id: 'old' }), current);
    await waitFor(() => expect(server.requestsTo('PATCH', '/v1/notifications/n1/read')).toHaveLength(1));
  });

  it('dismisses and marks read open prompts about other sessions when the session changes', async () => {
    promptInactivity(check('n1', { session_id: 's1' }), current);
    promptInactivity(check('n2', { session_id: 's2' }), { ...current, currentSessionId: 's2' });
    dismissPromptsForOtherSessions('s2');
    expect(toast.dismiss).toHaveBeenCalledExactlyOnceWith('n1');
    await waitFor(() => expect(server.requestsTo('PATCH', '/v1/notifications/n1/read')).toHaveLength(1));
    expect(server.requestsTo('PATCH', '/v1/notifications/n2/read')).toHaveLength(0);
  });
});
