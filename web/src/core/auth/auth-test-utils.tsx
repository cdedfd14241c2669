// Rendering helpers for tests of the sign-in pages: the real holders inside a memory router, with a probe
// route that shows where navigation landed.
import { render } from '@testing-library/react';
import { StrictMode, type ReactElement } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { AuthProvider } from './auth-provider';
import { WorkspaceProvider } from './workspace-provider';

function LocationProbe() {
  const location = useLocation();
  return <output aria-label="location">{location.pathname + location.search}</output>;
}

/**
 * Renders `element` at `path` (matched by `route`); any other address shows the location probe. Runs under
 * StrictMode, as the page does in development, so effects that must happen once are seen to.
 */
export function renderAuthRoute(path: string, route: string, element: ReactElement) {
  return render(
    <StrictMode>
      <MemoryRouter initialEntries={[path]}>
        <AuthProvider>
          <WorkspaceProvider>
            <Routes>
              <Route path={route} element={element} />
              <Route path="*" element={<LocationProbe />} />
            </Routes>
          </WorkspaceProvider>
        </AuthProvider>
      </MemoryRouter>
    </StrictMode>,
  );
}

export function storeSignedIn(): void {
  localStorage.setItem('zobrin_access_token', 'access-1');
  localStorage.setItem('zobrin_refresh_token', 'refresh-1');
  localStorage.setItem('zobrin_actor_id', 'actor-1');
  localStorage.setItem('zobrin_workspace_id', 'ws-1');
}

export function makeUser(fields: Record<string, unknown> = {}) {
  return {
    actor_id: 'actor-1',
    display_name: 'Ada Lovelace',
    email: 'ada@example.com',
    role: 'owner',
    locale: 'en',
    timezone: 'Europe/London',
    ...fields,
  };
}

export function makeWorkspace(fields: Record<string, unknown> = {}) {
  return {
    workspace_id: 'ws-1',
    slug: 'acme',
    name: 'Acme',
    onboarding_state: { completed_steps: ['intent'], dismissed: false },
    ...fields,
  };
}

export function tokenAnswer(suffix = '2') {
  return { access_token: `access-${suffix}`, refresh_token: `refresh-${suffix}`, actor_id: 'actor-1', workspace_id: 'ws-1' };
}

export function clearLanguageCookie(): void {
  document.cookie = 'zobrin_lang=; path=/; max-age=0';
}
