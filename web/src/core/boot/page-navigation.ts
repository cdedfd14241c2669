// Whole-page loads that leave the running client, kept in one module so tests can observe them.

/** Replaces the current document with `url`, without a new history entry. */
export function replacePage(url: string): void {
  window.location.replace(url);
}

/** Reloads the current document. */
export function reloadPage(): void {
  window.location.reload();
}
