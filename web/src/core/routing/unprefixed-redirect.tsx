import { Navigate, useLocation } from 'react-router';
import { useWorkspace } from '../auth/workspace-provider';
import { LoadingText } from '../layout/page-suspense';
import { NotFoundPage } from '../pages/not-found-page';

/** The address an unprefixed path moves to: the workspace prefix, the path without any old prefix, query, hash. */
export function prefixedAddress(slug: string, pathname: string, search: string, hash: string): string {
  const rest = pathname.replace(/^\/w\/[^/]*/, '');
  const path = rest === '/' ? '' : rest;
  return `/w/${encodeURIComponent(slug)}${path}${search}${hash}`;
}

/**
 * The top-level fallback: prefixes an unprefixed path with the current workspace once. A target equal to the
 * present address would loop, so it shows NotFoundPage instead.
 */
export function UnprefixedRedirect() {
  const { workspace, isLoading } = useWorkspace();
  const { pathname, search, hash } = useLocation();
  if (isLoading) return <LoadingText fullScreen />;
  if (!workspace) return <Navigate to="/login" replace />;
  const target = prefixedAddress(workspace.slug, pathname, search, hash);
  if (target === `${pathname}${search}${hash}`) return <NotFoundPage />;
  return <Navigate to={target} replace />;
}
