// The signed-in state in local storage. Every page of the webview profile shares it (the quick panel uses the
// tokens the main window stored), so nothing is cached here: each read goes to storage afresh.
import { clearCompanionTokens, syncTokensToCompanion } from '../desktop/companion-tokens';

export const ACCESS_TOKEN_KEY = 'zobrin_access_token';
export const REFRESH_TOKEN_KEY = 'zobrin_refresh_token';
export const ACTOR_ID_KEY = 'zobrin_actor_id';
export const WORKSPACE_ID_KEY = 'zobrin_workspace_id';

const AUTH_KEYS = [ACCESS_TOKEN_KEY, REFRESH_TOKEN_KEY, ACTOR_ID_KEY, WORKSPACE_ID_KEY];

export function getAccessToken(): string | null {
  return localStorage.getItem(ACCESS_TOKEN_KEY);
}

export function getRefreshToken(): string | null {
  return localStorage.getItem(REFRESH_TOKEN_KEY);
}

/** Stores a new token pair and mirrors it to the shell without waiting for it. */
export function setTokens(accessToken: string, refreshToken: string): void {
  localStorage.setItem(ACCESS_TOKEN_KEY, accessToken);
  localStorage.setItem(REFRESH_TOKEN_KEY, refreshToken);
  void syncTokensToCompanion(accessToken, refreshToken);
}

/** Stores whose tokens these are: the signed-in actor and the workspace the tokens belong to. */
export function setSignedInIdentity(actorId: string, workspaceId: string): void {
  localStorage.setItem(ACTOR_ID_KEY, actorId);
  localStorage.setItem(WORKSPACE_ID_KEY, workspaceId);
}

/** Who is signed in where, as one key ("actor:workspace"), or null when nobody is: keys caches of per-user data. */
export function signedInIdentityKey(): string | null {
  const actorId = localStorage.getItem(ACTOR_ID_KEY);
  const workspaceId = localStorage.getItem(WORKSPACE_ID_KEY);
  return actorId && workspaceId ? `${actorId}:${workspaceId}` : null;
}

/** Removes the four sign-in keys and tells the shell to forget its copy, without waiting for it. */
export function clearAuthStorage(): void {
  for (const key of AUTH_KEYS) localStorage.removeItem(key);
  void clearCompanionTokens();
}
