import { afterEach, describe, expect, it, vi } from 'vitest';
import { publish, subscribe, TAB_SYNC_CHANNEL } from './tab-sync';

const unsubscribers: Array<() => void> = [];
afterEach(() => unsubscribers.splice(0).forEach((off) => off()));

function listen(kinds: Parameters<typeof subscribe>[0]) {
  const handler = vi.fn();
  unsubscribers.push(subscribe(kinds, handler));
  return handler;
}

describe('tab sync', () => {
  it('delivers to same-page subscribers of the matching kinds only', () => {
    const session = listen('session:changed');
    const both = listen(['plate:changed', 'task:changed']);
    publish({ kind: 'session:changed', session_id: 's1' });
    publish({ kind: 'plate:changed' });
    expect(session).toHaveBeenCalledExactlyOnceWith({ kind: 'session:changed', session_id: 's1' });
    expect(both).toHaveBeenCalledExactlyOnceWith({ kind: 'plate:changed' });
  });

  it('skips a subscriber that throws and still reaches the others', () => {
    listen('task:changed').mockImplementation(() => {
      throw new Error('boom');
    });
    const after = listen('task:changed');
    expect(() => publish({ kind: 'task:changed' })).not.toThrow();
    expect(after).toHaveBeenCalledOnce();
  });

  it('stops delivering after unsubscribe', () => {
    const handler = vi.fn();
    const off = subscribe('plate:changed', handler);
    off();
    publish({ kind: 'plate:changed' });
    expect(handler).not.toHaveBeenCalled();
  });

  it('posts on the broadcast channel and receives what other tabs post', async () => {
    const otherTab = new BroadcastChannel(TAB_SYNC_CHANNEL);
    const seenByOtherTab = new Promise((resolve) => {
      otherTab.onmessage = (event) => resolve(event.data);
    });
    const here = listen('session:changed');

    publish({ kind: 'session:changed', session_id: 'mine' });
    expect(await seenByOtherTab).toEqual({ kind: 'session:changed', session_id: 'mine' });

    otherTab.postMessage({ kind: 'session:changed', session_id: 'theirs' });
    otherTab.postMessage({ kind: 'unknown' });
    await vi.waitFor(() => expect(here).toHaveBeenCalledWith({ kind: 'session:changed', session_id: 'theirs' }));
    expect(here).toHaveBeenCalledTimes(2);
    otherTab.close();
  });
});
