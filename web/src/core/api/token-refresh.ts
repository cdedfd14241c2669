// Refresh of an expired access token. One refresh runs at a time per page: every call that meets a 401
// while it runs waits for the same result.
import { SERVER_ORIGIN } from '../config';
import { getRefreshToken, setTokens } from './token-store';

let runningRefresh: Promise<boolean> | null = null;

/** Runs a refresh, or joins the one already running. Resolves true when new tokens were stored. */
export function refreshTokensOnce(): Promise<boolean> {
  if (!runningRefresh) {
    runningRefresh = refreshTokens().finally(() => {
      runningRefresh = null;
    });
  }
  return runningRefresh;
}

// A raw request: no bearer header and none of the API client's error handling.
async function refreshTokens(): Promise<boolean> {
  const refreshToken = getRefreshToken();
  if (!refreshToken) return false;
  try {
    const response = await fetch(`${SERVER_ORIGIN}/v1/auth/refresh`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refresh_token: refreshToken, device_type: 'web' }),
    });
    if (!response.ok) return false;
    const answer = (await response.json()) as { access_token: string; refresh_token: string };
    if (typeof answer.access_token !== 'string' || typeof answer.refresh_token !== 'string') return false;
    setTokens(answer.access_token, answer.refresh_token);
    return true;
  } catch {
    return false;
  }
}
