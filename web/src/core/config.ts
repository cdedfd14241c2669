// Client settings. Build-time values come from Vite env variables; the defaults are the local profile, where
// the local server on port 3000 serves both the API and the client. The server origin can also be handed to
// the page at run time, before the entry module runs, as `window.__ZOBRIN_CONFIG__ = { serverOrigin }`: the
// local server writes it into the index page it serves, and the desktop shell injects it into its windows.
const env = import.meta.env;

/** Settings handed to the page at run time; each one present overrides its build-time default. */
export interface RuntimeConfig {
  serverOrigin?: unknown;
}

declare global {
  interface Window {
    __ZOBRIN_CONFIG__?: RuntimeConfig;
  }
}

/** The origin of an http(s) address, or null for anything else (a bad run-time value never wins). */
function httpOrigin(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  try {
    const url = new URL(value);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.origin : null;
  } catch {
    return null;
  }
}

/** The server origin: the run-time value when it is a valid http(s) origin, else the build-time default. */
export function resolveServerOrigin(runtime: RuntimeConfig | undefined, buildTimeDefault: string): string {
  return httpOrigin(runtime?.serverOrigin) ?? buildTimeDefault;
}

const runtimeConfig = typeof window === 'undefined' ? undefined : window.__ZOBRIN_CONFIG__;

/** Origin of the product server; every API call goes there. */
export const SERVER_ORIGIN: string = resolveServerOrigin(runtimeConfig, env.VITE_ZOBRIN_SERVER_ORIGIN ?? 'http://localhost:3000');
/** Origin of the web application (sign-in hand-off pages open there). */
export const WEB_APP_ORIGIN: string = env.VITE_ZOBRIN_WEB_APP_ORIGIN ?? 'http://localhost:3000';
/** The product web site. */
export const PRODUCT_SITE: string = env.VITE_ZOBRIN_PRODUCT_SITE ?? 'https://zobrin.app';
/** Download page of the desktop edition on the product web site. */
export const DOWNLOAD_PAGE: string = `${PRODUCT_SITE}/download`;
/** "dev" for development builds (enables the development sign-in shortcut), "release" otherwise. */
export const BUILD_FLAVOR: 'dev' | 'release' = env.DEV ? 'dev' : 'release';
