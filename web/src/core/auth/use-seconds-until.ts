import { useEffect, useReducer } from 'react';

/** Whole seconds left until `at` (epoch ms), never below 0, re-rendered every second; null without a time. */
export function useSecondsUntil(at: number | null): number | null {
  const [, tick] = useReducer((count: number) => count + 1, 0);
  useEffect(() => {
    if (at === null) return;
    const timer = setInterval(tick, 1_000);
    return () => clearInterval(timer);
  }, [at]);
  // Read at render, so the count is right from the first render after `at` changes.
  return at === null ? null : Math.max(0, Math.ceil((at - Date.now()) / 1_000));
}
