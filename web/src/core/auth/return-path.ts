// Where the client may send the user after a sign-in. Only paths of this application are accepted: a value must
// start with "/" and not with "//" (which a browser reads as another host), so that no address can send a
// freshly signed-in user to a foreign site.

export function isSafeReturnPath(value: string | null | undefined): value is string {
  return typeof value === 'string' && value.startsWith('/') && !value.startsWith('//');
}

/** The value when it is a safe return path, else "/". */
export function safeReturnPath(value: string | null | undefined): string {
  return isSafeReturnPath(value) ? value : '/';
}

const OAUTH_RETURN_KEY = 'zobrin_oauth_return_to';

/** Remembers where to go when an identity provider returns; unsafe values are not kept. */
export function storeOAuthReturnPath(value: string): void {
  if (isSafeReturnPath(value)) sessionStorage.setItem(OAUTH_RETURN_KEY, value);
}

/** Reads the stored return point once (it is removed) and falls back to "/" when it is absent or unsafe. */
export function takeOAuthReturnPath(): string {
  const stored = sessionStorage.getItem(OAUTH_RETURN_KEY);
  sessionStorage.removeItem(OAUTH_RETURN_KEY);
  return safeReturnPath(stored);
}
