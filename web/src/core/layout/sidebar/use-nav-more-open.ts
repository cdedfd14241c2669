import { useCallback, useState } from 'react';

export const NAV_MORE_OPEN_KEY = 'zobrin:nav-more-open';

function readStored(): boolean {
  try {
    return localStorage.getItem(NAV_MORE_OPEN_KEY) === 'true';
  } catch {
    return false;
  }
}

/** The "More" / "Less" toggle of the navigation, kept in local storage as "true" or "false". */
export function useNavMoreOpen(): [boolean, () => void] {
  const [open, setOpen] = useState(readStored);
  const toggle = useCallback(() => {
    setOpen((value) => {
      const next = !value;
      try {
        localStorage.setItem(NAV_MORE_OPEN_KEY, String(next));
      } catch {
        // Storage may be unavailable; the toggle still works for this page.
      }
      return next;
    });
  }, []);
  return [open, toggle];
}
