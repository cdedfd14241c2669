// Renders the whole client at an address, with its real holders, against a fake server at the fetch level.
import { render } from '@testing-library/react';
import { AppRoot } from '../core/boot/app-root';
// The signed-in frame loads on demand in the app; importing it here keeps its first load out of each test's time.
import '../core/layout/app-layout';
import type { User } from '../core/auth/auth-provider';
import type { Workspace } from '../core/auth/workspace-provider';
import type { FakeServer } from './fake-fetch';

export function makeUser(overrides: Partial<User> = {}): User {
  return {
    actor_id: 'actor-1',
    display_name: 'Ada Lovelace',
    email: 'ada@example.com',
    role: 'owner',
    locale: 'en',
    timezone: 'Europe/London',
    ...overrides,
  };
}

export function makeWorkspace(overrides: Partial<Workspace> = {}): Workspace {
  return {
    workspace_id: 'ws-acme',
    slug: 'acme',
    name: 'Acme',
    onboarding_state: { completed_steps: ['intent'], dismissed: false },
    ...overrides,
  };
}

type SignedIn = {
  user?: User;
  workspace?: Workspace;
  workspaces?: Array<{ workspace_id: string; name: string; role: string }>;
};

/** Stores a token pair and answers the reads every signed-in page makes. */
export function serveSignedIn(server: FakeServer, { user = makeUser(), workspace = makeWorkspace(), workspaces = [] }: SignedIn = {}) {
  localStorage.setItem('zobrin_access_token', 'access-1');
  localStorage.setItem('zobrin_refresh_token', 'refresh-1');
  localStorage.setItem('zobrin_actor_id', user.actor_id ?? 'actor-1');
  localStorage.setItem('zobrin_workspace_id', workspace.workspace_id);
  server.on('GET', '/v1/me', { body: { data: user } });
  server.on('GET', '/v1/workspaces/me', { body: { data: workspace } });
  server.on('GET', '/v1/me/workspaces', { body: { data: workspaces } });
  return { user, workspace };
}

/** Renders the client as if the page had been opened at `address`. */
export function renderAppAt(address: string) {
  window.history.replaceState(null, '', address);
  return render(<AppRoot />);
}

/** The present address: path, query and hash. */
export function currentAddress(): string {
  return window.location.pathname + window.location.search + window.location.hash;
}
