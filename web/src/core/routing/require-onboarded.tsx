import { Navigate, Outlet } from 'react-router';
import { useWorkspace } from '../auth/workspace-provider';
import { LoadingText } from '../layout/page-suspense';

/** Sends a workspace that has not been set up to `/onboarding`. */
export function RequireOnboarded() {
  const { isLoading, needsOnboarding } = useWorkspace();
  if (isLoading) return <LoadingText fullScreen />;
  if (needsOnboarding) return <Navigate to="/onboarding" replace />;
  return <Outlet />;
}
