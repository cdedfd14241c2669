import { Navigate, useLocation } from 'react-router';
import { useCurrentSlug } from './use-workspace-navigate';
import { workspacePath } from './workspace-path';

/** The projects address an old plan link moves to: the query kept, `view` "timeline" for "gantt", else "board". */
export function planRedirectTarget(search: string): string {
  const params = new URLSearchParams(search);
  params.set('view', params.get('view') === 'gantt' ? 'timeline' : 'board');
  return `/projects?${params.toString()}`;
}

export function PlanRedirect() {
  const { search } = useLocation();
  return <Navigate to={workspacePath(planRedirectTarget(search), useCurrentSlug())} replace />;
}
