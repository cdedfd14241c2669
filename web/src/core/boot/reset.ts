import { replacePage } from './page-navigation';

/** Clears all local and session storage and lands on "/" without rendering anything first. */
export function wipeAllStorage(): void {
  localStorage.clear();
  sessionStorage.clear();
  replacePage('/');
}

/** True when the page address asks for a wipe with `reset=1`. */
export function isResetRequested(search: string): boolean {
  return new URLSearchParams(search).get('reset') === '1';
}
