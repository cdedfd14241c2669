// The `state` an identity provider hands back: a dot-separated token whose second part is base64url-encoded
// JSON naming the provider and what the sign-in was for.

export interface OAuthState {
  provider: string;
  /** "login" for a sign-in, "connector" when an account is being linked as a connector. */
  intent: string;
}

const DEFAULT_STATE: OAuthState = { provider: 'github', intent: 'login' };

function decodeBase64Url(text: string): string {
  const base64 = text.replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  const bytes = Uint8Array.from(atob(padded), (char) => char.charCodeAt(0));
  return new TextDecoder().decode(bytes);
}

/** Reads the provider and intent from `state`; anything unreadable gives provider "github" and intent "login". */
export function readOAuthState(state: string): OAuthState {
  try {
    const decoded = JSON.parse(decodeBase64Url(state.split('.')[1] ?? '')) as Partial<OAuthState> | null;
    return {
      provider: typeof decoded?.provider === 'string' && decoded.provider ? decoded.provider : DEFAULT_STATE.provider,
      intent: typeof decoded?.intent === 'string' && decoded.intent ? decoded.intent : DEFAULT_STATE.intent,
    };
  } catch {
    return DEFAULT_STATE;
  }
}
