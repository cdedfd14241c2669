import type { ReactNode } from 'react';
import { useServerReachability } from '../api/use-server-reachability';
import { useAuth } from '../auth/auth-provider';
import { ServerUnreachablePage } from './server-unreachable-page';

/**
 * Shows a signed-in user the unreachable-server page instead of the routes while the server cannot be reached.
 * The routes and the workspace holder below come back fresh when it answers again, so they reload their data.
 */
export function ServerReachabilityGate({ children }: { children: ReactNode }) {
  const { accessToken, logout } = useAuth();
  const { status } = useServerReachability();
  if (accessToken && status === 'unreachable') return <ServerUnreachablePage onSignOut={() => void logout()} />;
  return children;
}
