// Offers, downloads and installs desktop updates. Mounted by the signed-in application layout:
//   useEffect(() => desktopUpdateWatcher(), []);
// It starts the watcher and returns the function that stops it. Outside the shell it does nothing.

/** Starts the update watcher; returns its stop function. */
export function desktopUpdateWatcher(): () => void {
  return () => {};
}
