// Completes a desktop sign-in that arrives as a deep link (zobrin://auth/callback?code=…): the one-time code
// from the browser hand-off page is exchanged for tokens, and the page restarts signed in.
import { SERVER_ORIGIN } from '../config';
import { navigateFullPage } from '../api/page-location';
import { setSignedInIdentity, setTokens } from '../api/token-store';
import { isMobileShell } from './shell-presence';

interface ExchangeAnswer {
  access_token: string;
  refresh_token: string;
  actor_id: string;
  workspace_id: string;
}

/** The sign-in code carried by a deep link, or null when the address is not a sign-in hand-off. */
export function signInCodeFromDeepLink(address: string): string | null {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (url.protocol !== 'zobrin:') return null;
  if (url.host !== 'auth' && !url.pathname.includes('auth')) return null;
  return url.searchParams.get('code') || null;
}

/** Exchanges the deep link's code for tokens. A refused or failed exchange is ignored: the user stays signed out. */
export async function completeDesktopSignIn(address: string): Promise<void> {
  const code = signInCodeFromDeepLink(address);
  if (!code) return;
  try {
    // A raw request: no bearer header and none of the API client's error handling.
    const response = await fetch(`${SERVER_ORIGIN}/v1/auth/desktop/exchange`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ code, device_name: isMobileShell() ? 'Zobrin iPhone' : 'Zobrin Desktop' }),
    });
    if (!response.ok) return;
    const answer = (await response.json()) as ExchangeAnswer;
    if (typeof answer.access_token !== 'string' || typeof answer.refresh_token !== 'string') return;
    setTokens(answer.access_token, answer.refresh_token);
    setSignedInIdentity(answer.actor_id, answer.workspace_id);
    navigateFullPage('/');
  } catch {
    // Ignored: the hand-off page in the browser can be used again.
  }
}
