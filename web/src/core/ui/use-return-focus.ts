import { useLayoutEffect, useRef } from 'react';

/**
 * Remembers what had focus when a modal opened, and gives a close handler that puts focus back there. Modals
 * opened from state (not from their own trigger) need it: the primitive only knows its own trigger.
 */
export function useReturnFocus(open: boolean): (event: Event) => void {
  const opener = useRef<HTMLElement | null>(null);
  // A layout effect runs before the modal's focus scope moves focus inside.
  useLayoutEffect(() => {
    if (open) opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  }, [open]);
  return (event) => {
    event.preventDefault();
    if (opener.current?.isConnected) opener.current.focus();
    opener.current = null;
  };
}
