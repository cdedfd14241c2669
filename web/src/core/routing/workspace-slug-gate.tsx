import { useEffect, useState } from 'react';
import { Outlet, useLocation, useNavigate, useParams } from 'react-router';
import { apiClient, ApiError } from '../api/api-client';
import { useAuth } from '../auth/auth-provider';
import { useWorkspace } from '../auth/workspace-provider';
import { LoadingText } from '../layout/page-suspense';
import { NotFoundPage } from '../pages/not-found-page';
import { prefixedAddress } from './unprefixed-redirect';

type SlugResolution = { workspace_id: string; current_slug: string };
type GateState = 'resolving' | 'not-found' | 'as-is';

function isUnknownWorkspace(error: unknown): boolean {
  return error instanceof ApiError && (error.status === 404 || error.code === 'WORKSPACE_NOT_FOUND');
}

/**
 * Makes `/w/:slug` agree with the current workspace: a renamed workspace moves to its new slug, a slug of
 * another of the user's workspaces switches to it, and an unknown slug shows NotFoundPage.
 */
export function WorkspaceSlugGate() {
  const { slug = '' } = useParams();
  const { workspace, isLoading, refreshWorkspace } = useWorkspace();
  const { switchWorkspace } = useAuth();
  const location = useLocation();
  const navigate = useNavigate();
  const [outcome, setOutcome] = useState<{ key: string; state: GateState } | null>(null);

  const matches = !!workspace && workspace.slug === slug;
  const resolutionKey = `${slug}|${workspace?.workspace_id}|${workspace?.slug}|${location.pathname}${location.search}${location.hash}`;

  useEffect(() => {
    if (isLoading || !workspace || matches) return;
    // A resolution overtaken by a newer address, slug or workspace record is discarded.
    let current = true;
    const settle = (state: GateState) => {
      if (current) setOutcome({ key: resolutionKey, state });
    };
    apiClient
      .get<{ data: SlugResolution }>(`/workspaces/resolve/${encodeURIComponent(slug)}`, { silent: true })
      .then(async (answer) => {
        if (!current) return;
        const { workspace_id: workspaceId, current_slug: currentSlug } = answer!.data;
        if (workspaceId === workspace.workspace_id) {
          void navigate(prefixedAddress(currentSlug, location.pathname, location.search, location.hash), {
            replace: true,
          });
          await refreshWorkspace();
        } else {
          await switchWorkspace(workspaceId);
        }
      })
      .catch((error: unknown) => settle(isUnknownWorkspace(error) ? 'not-found' : 'as-is'));
    return () => {
      current = false;
    };
    // resolutionKey captures every input that calls for a new resolution.
  }, [resolutionKey, isLoading, matches]);

  if (isLoading || !workspace) return <LoadingText fullScreen />;
  if (matches) return <Outlet />;
  const state = outcome?.key === resolutionKey ? outcome.state : 'resolving';
  if (state === 'not-found') return <NotFoundPage />;
  if (state === 'as-is') return <Outlet />;
  return <LoadingText fullScreen />;
}
