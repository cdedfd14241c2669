import { StrictMode } from 'react';
import { BrowserRouter } from 'react-router';
import { AuthProvider } from '../auth/auth-provider';
import { WorkspaceProvider } from '../auth/workspace-provider';
import { ErrorBoundary } from '../error-boundary/error-boundary';
import { AppToaster } from '../layout/app-toaster';
import { AppRoutes } from '../routing/routes';
import { ServerReachabilityGate } from './server-reachability-gate';

/**
 * The whole client, from outside in: development checks, ErrorBoundary, router, sign-in holders (with the
 * unreachable-server page between them), routes.
 */
export function AppRoot() {
  return (
    <StrictMode>
      <ErrorBoundary>
        <BrowserRouter>
          <AuthProvider>
            <ServerReachabilityGate>
              <WorkspaceProvider>
                <AppRoutes />
              </WorkspaceProvider>
            </ServerReachabilityGate>
          </AuthProvider>
        </BrowserRouter>
        <AppToaster />
      </ErrorBoundary>
    </StrictMode>
  );
}
