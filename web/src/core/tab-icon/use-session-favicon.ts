import { useEffect } from 'react';
import { setSessionFavicon } from './tab-icon';

/** Keeps the tab icon's base in step with whether a work session exists; back to normal on unmount. */
export function useSessionFavicon(sessionExists: boolean): void {
  useEffect(() => {
    setSessionFavicon(sessionExists);
  }, [sessionExists]);
  useEffect(() => () => setSessionFavicon(false), []);
}
