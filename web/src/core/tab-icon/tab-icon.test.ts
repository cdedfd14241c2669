import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flashFaviconAttention, setSessionFavicon } from './tab-icon';

function iconHref(): string | null {
  return document.querySelector('link[rel~="icon"]')?.getAttribute('href') ?? null;
}

function setPageState(visibility: DocumentVisibilityState, focused: boolean) {
  vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(visibility);
  vi.spyOn(document, 'hasFocus').mockReturnValue(focused);
}

describe('tab icon', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.head.replaceChildren();
    setSessionFavicon(false);
  });
  afterEach(() => {
    window.dispatchEvent(new KeyboardEvent('keydown'));
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('creates the icon link when missing and follows whether a session exists', () => {
    document.head.replaceChildren();
    setSessionFavicon(true);
    const link = document.querySelector('link[rel="icon"]')!;
    expect(link.getAttribute('type')).toBe('image/svg+xml');
    expect(iconHref()).toBe('/favicon-active.svg');
    setSessionFavicon(false);
    expect(iconHref()).toBe('/favicon.svg');
  });

  it('does nothing on a visible, focused page', () => {
    setPageState('visible', true);
    flashFaviconAttention();
    expect(iconHref()).toBe('/favicon.svg');
    vi.advanceTimersByTime(800);
    expect(iconHref()).toBe('/favicon.svg');
  });

  it('alternates every 800 ms on a hidden page for 8 s, then shows the current base icon', () => {
    setPageState('hidden', false);
    flashFaviconAttention();
    const seen = [iconHref()];
    for (let step = 0; step < 4; step += 1) {
      vi.advanceTimersByTime(800);
      seen.push(iconHref());
    }
    expect(seen).toEqual(['/favicon-attention.svg', '/favicon.svg', '/favicon-attention.svg', '/favicon.svg', '/favicon-attention.svg']);
    setSessionFavicon(true);
    vi.advanceTimersByTime(800);
    expect(iconHref()).toBe('/favicon-active.svg');
    vi.advanceTimersByTime(8_000 - 5 * 800);
    expect(iconHref()).toBe('/favicon-active.svg');
    vi.advanceTimersByTime(2_400);
    expect(iconHref()).toBe('/favicon-active.svg');
  });

  it.each([
    ['a key press', () => window.dispatchEvent(new KeyboardEvent('keydown'))],
    ['a pointer press', () => window.dispatchEvent(new Event('pointerdown'))],
    [
      'the page becoming visible',
      () => {
        vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('visible');
        document.dispatchEvent(new Event('visibilitychange'));
      },
    ],
  ])('stops on %s', (_, stopEvent) => {
    setPageState('visible', false);
    flashFaviconAttention();
    expect(iconHref()).toBe('/favicon-attention.svg');
    stopEvent();
    expect(iconHref()).toBe('/favicon.svg');
    vi.advanceTimersByTime(4_000);
    expect(iconHref()).toBe('/favicon.svg');
  });
});
