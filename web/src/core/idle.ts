/** Runs `run` soon, once the page is idle (at the latest after `timeoutMs`), so that work in progress draws first. */
export function whenIdle(run: () => void, timeoutMs = 1000): void {
  if (typeof window.requestIdleCallback === 'function') window.requestIdleCallback(() => run(), { timeout: timeoutMs });
  else window.setTimeout(run, 50);
}
