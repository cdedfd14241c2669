import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { AuthProvider, useAuth } from './auth-provider';
import { makeUser, makeWorkspace, storeSignedIn, tokenAnswer } from './auth-test-utils';
import { DEFAULT_ENTITLEMENTS, WorkspaceProvider, useWorkspace } from './workspace-provider';

let server: FakeServer;

function wrapper({ children }: { children: ReactNode }) {
  return (
    <MemoryRouter>
      <AuthProvider>
        <WorkspaceProvider>{children}</WorkspaceProvider>
      </AuthProvider>
    </MemoryRouter>
  );
}

beforeEach(() => {
  server = installFakeFetch();
  server.on('GET', '/v1/me', { body: { data: makeUser() } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('WorkspaceProvider', () => {
  it('reports loading from the moment a token appears until the record arrives', async () => {
    server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
    const signedInWithoutWorkspace: boolean[] = [];
    const { result } = renderHook(
      () => {
        const auth = useAuth();
        const workspace = useWorkspace();
        // Guards read "signed in, not loading, no workspace" as a reason to leave for /login.
        if (auth.accessToken) signedInWithoutWorkspace.push(!workspace.isLoading && workspace.workspace === null);
        return { auth, workspace };
      },
      { wrapper },
    );
    await act(() => result.current.auth.login(tokenAnswer()));
    await waitFor(() => expect(result.current.workspace.workspace?.slug).toBe('acme'));
    expect(result.current.workspace.isLoading).toBe(false);
    expect(signedInWithoutWorkspace.length).toBeGreaterThan(0);
    expect(signedInWithoutWorkspace.some(Boolean)).toBe(false);
  });

  it('is empty and not loading when signed out, with the default entitlements', () => {
    const { result } = renderHook(() => useWorkspace(), { wrapper });
    expect(result.current).toMatchObject({
      workspace: null,
      isLoading: false,
      needsOnboarding: false,
      entitlements: DEFAULT_ENTITLEMENTS,
      canViewTeamReports: false,
      canInviteMembers: false,
      canTrackAgents: false,
      canViewSessionGraph: false,
    });
    expect(server.requestsTo('GET', '/v1/workspaces/me')).toHaveLength(0);
  });

  it.each([
    [{ completed_steps: ['intent'] }, false],
    [{ completed_steps: [] }, true],
    [{}, true],
    [null, true],
  ])('with onboarding state %j needs onboarding: %s', async (onboarding_state, expected) => {
    storeSignedIn();
    server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace({ onboarding_state }) } });
    const { result } = renderHook(() => useWorkspace(), { wrapper });
    await waitFor(() => expect(result.current.workspace).not.toBeNull());
    expect(result.current.needsOnboarding).toBe(expected);
  });

  it('derives the flags from the entitlements', async () => {
    storeSignedIn();
    const entitlements = { ...DEFAULT_ENTITLEMENTS, max_members: 10, team_reports: true, agent_tracking: true, session_graph: 'yes' };
    server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace({ entitlements }) } });
    const { result } = renderHook(() => useWorkspace(), { wrapper });
    await waitFor(() => expect(result.current.workspace).not.toBeNull());
    expect(result.current).toMatchObject({
      canViewTeamReports: true,
      canInviteMembers: true,
      canTrackAgents: true,
      canViewSessionGraph: false,
    });
  });

  it('ends loading without a record when the read fails', async () => {
    storeSignedIn();
    server.on('GET', '/v1/workspaces/me', { status: 500, body: { error: { code: 'INTERNAL', message: 'x' } } });
    const { result } = renderHook(() => useWorkspace(), { wrapper });
    await waitFor(() => expect(result.current.isLoading).toBe(false));
    expect(result.current.workspace).toBeNull();
  });

  it('reloads the record on request', async () => {
    storeSignedIn();
    server.once('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
    server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace({ slug: 'acme-inc' }) } });
    const { result } = renderHook(() => useWorkspace(), { wrapper });
    await waitFor(() => expect(result.current.workspace?.slug).toBe('acme'));
    await result.current.refreshWorkspace();
    await waitFor(() => expect(result.current.workspace?.slug).toBe('acme-inc'));
  });

  it('refuses to be used outside its holder', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => renderHook(() => useWorkspace())).toThrow('useWorkspace must be used within a WorkspaceProvider');
  });
});
