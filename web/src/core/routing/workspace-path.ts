import type { Path, To } from 'react-router';

/** Paths that never receive the workspace prefix: a path is exempt when it equals one of these or starts with one. */
export const EXEMPT_PREFIXES = [
  '/login',
  '/auth/',
  '/accept-invite',
  '/style-preview',
  '/home-',
  '/onboarding',
  '/admin',
  '/w/',
] as const;

export function isExemptPath(pathname: string): boolean {
  return EXEMPT_PREFIXES.some((prefix) => pathname === prefix || pathname.startsWith(prefix));
}

/** The slug of the workspace named by an address: the first segment after `/w/`, or null. */
export function slugFromPath(pathname: string): string | null {
  const match = /^\/w\/([^/?#]+)/.exec(pathname);
  return match ? decodeURIComponent(match[1]) : null;
}

function prefixPathname(pathname: string, slug: string): string {
  if (!pathname.startsWith('/') || isExemptPath(pathname)) return pathname;
  const prefix = `/w/${encodeURIComponent(slug)}`;
  return pathname === '/' ? prefix : `${prefix}${pathname}`;
}

/**
 * Adds the `/w/<slug>` prefix to an in-app target. Relative targets, exempt paths and calls without a
 * current slug come back unchanged; for a structured target only its path part is rewritten.
 */
export function workspacePath<T extends To>(to: T, slug: string | null | undefined): T {
  if (!slug) return to;
  if (typeof to === 'string') {
    const split = to.search(/[?#]/);
    const pathname = split === -1 ? to : to.slice(0, split);
    const rest = split === -1 ? '' : to.slice(split);
    return (prefixPathname(pathname, slug) + rest) as T;
  }
  const path: Partial<Path> = to;
  if (typeof path.pathname !== 'string') return to;
  return { ...path, pathname: prefixPathname(path.pathname, slug) } as T;
}
