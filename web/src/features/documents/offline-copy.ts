const collapse = (text: string) => text.replace(/\s+/g, ' ').trim();

/**
 * A stored copy is newer when its text (whitespace collapsed) is longer than the live text and continues it:
 * edits saved while the live server was away that never reached the live document.
 */
export function offersOfflineCopy(storedText: string, liveText: string): boolean {
  const stored = collapse(storedText);
  const live = collapse(liveText);
  return stored.length > live.length && stored.startsWith(live);
}
