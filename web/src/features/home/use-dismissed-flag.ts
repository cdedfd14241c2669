import { useState } from 'react';

function readFlag(key: string): boolean {
  try {
    return localStorage.getItem(key) === '1';
  } catch {
    // Storage that cannot be read counts as dismissed.
    return true;
  }
}

/** A local "1 once dismissed" flag; a failed write still hides the thing for the page's life. */
export function useDismissedFlag(key: string): [dismissed: boolean, dismiss: () => void] {
  const [dismissed, setDismissed] = useState(() => readFlag(key));
  const dismiss = () => {
    setDismissed(true);
    try {
      localStorage.setItem(key, '1');
    } catch {
      // Hidden for this page's life all the same.
    }
  };
  return [dismissed, dismiss];
}
