// Build-time settings (never run-time options). Set through Vite env variables at build time;
// the defaults are the local profile, where the local server on port 3000 serves both the API and the client.
const env = import.meta.env;

/** Origin of the product server; every API call goes there. */
export const SERVER_ORIGIN: string = env.VITE_ZOBRIN_SERVER_ORIGIN ?? 'http://localhost:3000';
/** Origin of the web application (sign-in hand-off pages open there). */
export const WEB_APP_ORIGIN: string = env.VITE_ZOBRIN_WEB_APP_ORIGIN ?? 'http://localhost:3000';
/** The product web site. */
export const PRODUCT_SITE: string = env.VITE_ZOBRIN_PRODUCT_SITE ?? 'https://zobrin.app';
/** Download page of the desktop edition on the product web site. */
export const DOWNLOAD_PAGE: string = `${PRODUCT_SITE}/download`;
/** "dev" for development builds (enables the development sign-in shortcut), "release" otherwise. */
export const BUILD_FLAVOR: 'dev' | 'release' = env.DEV ? 'dev' : 'release';
