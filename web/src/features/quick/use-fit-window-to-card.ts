// Keeps the panel's window as tall as its card.
import { useEffect, type RefObject } from 'react';
import { fitQuickWindow } from './quick-shell';

export function useFitWindowToCard(cardRef: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const card = cardRef.current;
    if (!card || typeof ResizeObserver === 'undefined') return;
    let lastHeight: number | null = null;
    const observer = new ResizeObserver((entries) => {
      // The card's full height: its padding and border count, not only its content box.
      const box = entries[entries.length - 1]?.borderBoxSize?.[0];
      const height = box ? box.blockSize : card.getBoundingClientRect().height;
      if (height === lastHeight) return;
      lastHeight = height;
      void fitQuickWindow(height);
    });
    observer.observe(card);
    return () => observer.disconnect();
  }, [cardRef]);
}
