// Refresh of an expired access token, run once at a time across every page of the client. Within a page, every
// call that meets a 401 while a refresh runs waits for the same result. Across pages (tabs, the shell's main
// window and quick panel), a Web Lock lets one page refresh while the others wait; a page that gets the lock
// after another page already stored a new pair uses that pair instead of spending the rotated refresh token.
import { SERVER_ORIGIN } from '../config';
import { getAccessToken, getRefreshToken, setTokens } from './token-store';

/** The outcome of a refresh: new tokens stored, the server refused them, or the server was not reached. */
export type RefreshOutcome = 'refreshed' | 'rejected' | 'unreachable';

/** The lock every page of this origin takes around a refresh. */
export const REFRESH_LOCK_NAME = 'zobrin.token-refresh';

let runningRefresh: Promise<RefreshOutcome> | null = null;

/**
 * Runs a refresh, or joins the one already running in this page. `staleAccessToken` is the token the server
 * refused: when another page has replaced it by the time this one may refresh, nothing is sent.
 */
export function refreshTokensOnce(staleAccessToken: string | null): Promise<RefreshOutcome> {
  if (!runningRefresh) {
    runningRefresh = underRefreshLock(() => refreshUnlessReplaced(staleAccessToken)).finally(() => {
      runningRefresh = null;
    });
  }
  return runningRefresh;
}

/** Runs `work` under the cross-page refresh lock; where Web Locks do not exist, the page's own flight is all. */
async function underRefreshLock(work: () => Promise<RefreshOutcome>): Promise<RefreshOutcome> {
  const locks = typeof navigator === 'undefined' ? undefined : navigator.locks;
  if (!locks) return work();
  return await locks.request(REFRESH_LOCK_NAME, work);
}

async function refreshUnlessReplaced(staleAccessToken: string | null): Promise<RefreshOutcome> {
  const current = getAccessToken();
  if (current && current !== staleAccessToken) return 'refreshed';
  return refreshTokens();
}

// A raw request: no bearer header and none of the API client's error handling.
async function refreshTokens(): Promise<RefreshOutcome> {
  const refreshToken = getRefreshToken();
  if (!refreshToken) return 'rejected';
  let response: Response;
  try {
    response = await fetch(`${SERVER_ORIGIN}/v1/auth/refresh`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refresh_token: refreshToken, device_type: 'web' }),
    });
  } catch {
    // An unreachable server says nothing about the tokens: they are kept for when it is back.
    return 'unreachable';
  }
  try {
    if (!response.ok) return 'rejected';
    const answer = (await response.json()) as { access_token: unknown; refresh_token: unknown };
    if (typeof answer.access_token !== 'string' || typeof answer.refresh_token !== 'string') return 'rejected';
    setTokens(answer.access_token, answer.refresh_token);
    return 'refreshed';
  } catch {
    return 'rejected';
  }
}
