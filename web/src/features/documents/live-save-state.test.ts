import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LiveSaveState, type LiveSaveSnapshot, SETTLE_MS } from './live-save-state';

describe('LiveSaveState', () => {
  let open: boolean;
  let buffered: number;
  let seen: LiveSaveSnapshot[];
  let state: LiveSaveState;
  beforeEach(() => {
    vi.useFakeTimers();
    open = true;
    buffered = 0;
    seen = [];
    state = new LiveSaveState({ isOpen: () => open, buffered: () => buffered }, (snapshot) => seen.push(snapshot), () => 42_000);
  });
  afterEach(() => vi.useRealTimers());

  it('reads "saving" on a local change and "saved" 600 ms after the last one', () => {
    state.localChange();
    vi.advanceTimersByTime(SETTLE_MS - 1);
    state.localChange();
    vi.advanceTimersByTime(SETTLE_MS - 1);
    expect(state.snapshot.status).toBe('saving');
    vi.advanceTimersByTime(1);
    expect(state.snapshot).toEqual({ status: 'saved', lastSavedAt: 42_000 });
  });

  it('keeps waiting while the socket still has data to send', () => {
    state.localChange();
    buffered = 120;
    vi.advanceTimersByTime(SETTLE_MS * 3);
    expect(state.snapshot.status).toBe('saving');
    buffered = 0;
    vi.advanceTimersByTime(SETTLE_MS);
    expect(state.snapshot.status).toBe('saved');
  });

  it('turns "offline" when the connection closes and never "saved" while closed', () => {
    state.localChange();
    open = false;
    state.disconnected();
    vi.advanceTimersByTime(SETTLE_MS * 2);
    expect(state.snapshot.status).toBe('offline');
    open = true;
    state.connected();
    vi.advanceTimersByTime(SETTLE_MS);
    expect(seen.map((snapshot) => snapshot.status)).toEqual(['saving', 'offline', 'saving', 'saved']);
  });
});
