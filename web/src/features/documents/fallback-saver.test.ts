import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FallbackSaver, type FallbackStatus, FOLLOW_UP_DELAY_MS, SAVE_DELAY_MS } from './fallback-saver';

interface Deferred {
  resolve(): void;
  reject(error: unknown): void;
}

describe('FallbackSaver', () => {
  let text: string;
  let saves: { text_content: string; expected_version: number }[];
  let pending: Deferred[];
  let statuses: FallbackStatus[];
  let serverVersion: number;
  let saver: FallbackSaver;

  beforeEach(() => {
    vi.useFakeTimers();
    text = 'a';
    saves = [];
    pending = [];
    statuses = [];
    serverVersion = 7;
    saver = new FallbackSaver(
      {
        save: (body) => {
          saves.push({ text_content: body.text_content, expected_version: body.expected_version });
          return new Promise<void>((resolve, reject) => pending.push({ resolve, reject }));
        },
        readVersion: async () => serverVersion,
        read: () => ({ content: { type: 'doc' }, text_content: text }),
        onStatus: (status) => statuses.push(status),
      },
      3,
    );
  });
  afterEach(() => vi.useRealTimers());

  const settle = async () => {
    await vi.advanceTimersByTimeAsync(0);
  };

  it('saves 1.5 s after the last change with the known version, which then goes up by one', async () => {
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS - 1);
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS - 1);
    expect(saves).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(saves).toEqual([{ text_content: 'a', expected_version: 3 }]);
    pending[0]!.resolve();
    await settle();
    expect(saver.knownVersion).toBe(4);
    expect(statuses.at(-1)).toBe('saved');
  });

  it('never overlaps saves: changes during a save start the next one 500 ms after it succeeds', async () => {
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS);
    text = 'ab';
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS * 2);
    expect(saves).toHaveLength(1);
    pending[0]!.resolve();
    await settle();
    expect(statuses.at(-1)).toBe('unsaved');
    vi.advanceTimersByTime(FOLLOW_UP_DELAY_MS - 1);
    expect(saves).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(saves[1]).toEqual({ text_content: 'ab', expected_version: 4 });
  });

  it('shows a 409 as a conflict; retrying reads the current version first, then overwrites', async () => {
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS);
    pending[0]!.reject({ status: 409 });
    await settle();
    expect(statuses.at(-1)).toBe('conflict');
    // More typing does not overwrite the other version unasked.
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS * 2);
    expect(saves).toHaveLength(1);

    const retried = saver.retry();
    await settle();
    expect(saves[1]).toEqual({ text_content: 'a', expected_version: 7 });
    pending[1]!.resolve();
    await retried;
    expect(saver.knownVersion).toBe(8);
    expect(statuses.at(-1)).toBe('saved');
  });

  it('shows any other failure as an error and keeps the text for a retry', async () => {
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS);
    pending[0]!.reject({ status: 500 });
    await settle();
    expect(statuses.at(-1)).toBe('error');
    expect(saver.hasPendingChanges).toBe(true);
    const retried = saver.retry();
    expect(saves[1]).toEqual({ text_content: 'a', expected_version: 3 });
    pending[1]!.resolve();
    await retried;
    expect(statuses.at(-1)).toBe('saved');
  });

  it('reads the version before the first save after live editing moved it on', async () => {
    saver.forgetVersion();
    saver.changed();
    vi.advanceTimersByTime(SAVE_DELAY_MS);
    await settle();
    expect(saves).toEqual([{ text_content: 'a', expected_version: 7 }]);
    pending[0]!.resolve();
    await settle();
    expect(saver.knownVersion).toBe(8);
  });
});
