// Full-page navigations (leaving the single-page router). Kept in one module so that every flow that must
// reload or leave the page goes through the same door, and tests can observe it.

/** Loads `url` as a new document (a path of this application or an external address). */
export function navigateFullPage(url: string): void {
  window.location.assign(url);
}

/** Reloads the current page. */
export function reloadPage(): void {
  window.location.reload();
}
