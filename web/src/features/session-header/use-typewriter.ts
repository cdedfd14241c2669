import { useEffect, useState } from 'react';

export const TYPE_MS_PER_CHAR = 16;
export const HOLD_MS = 2_500;
export const FADE_MS = 320;

const prefersReducedMotion = () => window.matchMedia?.('(prefers-reduced-motion: reduce)').matches === true;

/**
 * Cycles through texts from a random one: types each 16 ms per character, holds it 2.5 s, fades it over
 * 320 ms, then moves to the next. Asked for reduced motion, it shows the starting text whole and stays.
 */
export function useTypewriter(texts: readonly string[]): { text: string; fading: boolean } {
  const [still] = useState(prefersReducedMotion);
  const [index, setIndex] = useState(() => Math.floor(Math.random() * texts.length));
  const [typed, setTyped] = useState(0);
  const [fading, setFading] = useState(false);
  const full = texts[index % texts.length] ?? '';

  useEffect(() => {
    if (still) return;
    if (typed < full.length) {
      const timer = window.setTimeout(() => setTyped((count) => count + 1), TYPE_MS_PER_CHAR);
      return () => window.clearTimeout(timer);
    }
    if (!fading) {
      const timer = window.setTimeout(() => setFading(true), HOLD_MS);
      return () => window.clearTimeout(timer);
    }
    const timer = window.setTimeout(() => {
      setFading(false);
      setTyped(0);
      setIndex((current) => (current + 1) % texts.length);
    }, FADE_MS);
    return () => window.clearTimeout(timer);
  }, [still, typed, full, fading, texts.length]);

  return still ? { text: full, fading: false } : { text: full.slice(0, typed), fading };
}
