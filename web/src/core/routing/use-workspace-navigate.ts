import { useCallback } from 'react';
import { useLocation, useNavigate, type NavigateOptions, type To } from 'react-router';
import { slugFromPath, workspacePath } from './workspace-path';

/** The slug of the workspace in the present address, or null outside `/w/<slug>`. */
export function useCurrentSlug(): string | null {
  return slugFromPath(useLocation().pathname);
}

export type WorkspaceNavigate = {
  (to: To, options?: NavigateOptions): void;
  (delta: number): void;
};

/** Like the router's navigate, but targets gain the workspace prefix; a history step passes through. */
export function useWorkspaceNavigate(): WorkspaceNavigate {
  const navigate = useNavigate();
  const slug = useCurrentSlug();
  return useCallback(
    (to: To | number, options?: NavigateOptions) => {
      if (typeof to === 'number') void navigate(to);
      else void navigate(workspacePath(to, slug), options);
    },
    [navigate, slug],
  ) as WorkspaceNavigate;
}
