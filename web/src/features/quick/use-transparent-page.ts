// The panel's window is see-through around its card: clear the page backgrounds while the page is shown.
import { useEffect } from 'react';

export function useTransparentPage(): void {
  useEffect(() => {
    // Without a compositor the shell cuts the window to a card instead, and the page paints it.
    if (document.documentElement.dataset.windowFrame === 'opaque') return undefined;
    const root = document.documentElement;
    const body = document.body;
    const before = { root: root.style.background, body: body.style.background };
    root.style.background = 'transparent';
    body.style.background = 'transparent';
    return () => {
      root.style.background = before.root;
      body.style.background = before.body;
    };
  }, []);
}
