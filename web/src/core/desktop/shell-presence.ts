// Whether the page runs inside the desktop shell, and in which edition of it.

/** True when the shell's bridge object is present on the page. */
export function isDesktop(): boolean {
  return typeof window !== 'undefined' && window.__ZOBRIN_SHELL__ != null;
}

/** True inside the phone and tablet editions of the shell, which share this client but have no updater. */
export function isMobileShell(): boolean {
  return isDesktop() && /iphone|ipad|android/i.test(navigator.userAgent);
}
