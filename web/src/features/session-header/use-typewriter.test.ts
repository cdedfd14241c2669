import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetMediaMatcher, setMediaMatcher } from '../../test/fake-media';
import { FADE_MS, HOLD_MS, TYPE_MS_PER_CHAR, useTypewriter } from './use-typewriter';

const TEXTS = ['Write the plan', 'Call the vendor'];

/** Each step is scheduled by the render before it, so time moves one timer at a time. */
function advance(ms: number, step: number) {
  for (let left = ms; left > 0; left -= step) act(() => vi.advanceTimersByTime(Math.min(step, left)));
}

describe('useTypewriter', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(Math, 'random').mockReturnValue(0);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    resetMediaMatcher();
  });

  it('types the starting text a character at a time, holds it, then moves to the next', () => {
    const { result } = renderHook(() => useTypewriter(TEXTS));
    expect(result.current.text).toBe('');
    advance(TYPE_MS_PER_CHAR * 5, TYPE_MS_PER_CHAR);
    expect(result.current.text).toBe('Write');
    advance(TYPE_MS_PER_CHAR * (TEXTS[0]!.length - 5), TYPE_MS_PER_CHAR);
    advance(HOLD_MS, HOLD_MS);
    expect(result.current.fading).toBe(true);
    advance(FADE_MS, FADE_MS);
    advance(TYPE_MS_PER_CHAR * 4, TYPE_MS_PER_CHAR);
    expect(result.current.text).toBe('Call');
  });

  it('shows the starting text whole and keeps it when reduced motion is asked for', () => {
    setMediaMatcher((query) => query === '(prefers-reduced-motion: reduce)');
    const { result } = renderHook(() => useTypewriter(TEXTS));
    expect(result.current).toEqual({ text: 'Write the plan', fading: false });
    act(() => vi.advanceTimersByTime(60_000));
    expect(result.current).toEqual({ text: 'Write the plan', fading: false });
  });
});
