// The current workspace record, reloaded whenever the access token changes (sign-in, switch, sign-out) and
// when the server answers again after a call got no answer.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { ApiError, apiClient } from '../api/api-client';
import { useServerReachability } from '../api/use-server-reachability';
import { setWorkspaceLanguage } from '../i18n/i18n';
import { useAuth } from './auth-provider';

export interface Entitlements {
  max_members: number;
  team_reports: boolean;
  org_risk_digest: boolean;
  agent_tracking: boolean;
  retention_days: number;
  session_graph: boolean;
  [entitlement: string]: unknown;
}

export interface OnboardingState {
  completed_steps?: string[] | null;
  dismissed?: boolean;
}

export interface Workspace {
  workspace_id: string;
  slug: string;
  name: string;
  logo_url?: string | null;
  logo_background?: string | null;
  preferred_locale?: string | null;
  entitlements?: Entitlements | null;
  onboarding_state?: OnboardingState | null;
  [field: string]: unknown;
}

/** What a workspace may do when no record is loaded. */
export const DEFAULT_ENTITLEMENTS: Entitlements = {
  max_members: 1,
  team_reports: false,
  org_risk_digest: false,
  agent_tracking: false,
  retention_days: 90,
  session_graph: false,
};

export interface WorkspaceContextValue {
  workspace: Workspace | null;
  entitlements: Entitlements;
  isLoading: boolean;
  needsOnboarding: boolean;
  canViewTeamReports: boolean;
  canInviteMembers: boolean;
  canTrackAgents: boolean;
  canViewSessionGraph: boolean;
  refreshWorkspace(): Promise<void>;
}

const WorkspaceContext = createContext<WorkspaceContextValue | null>(null);

function needsOnboardingFor(workspace: Workspace | null): boolean {
  if (!workspace) return false;
  const steps = workspace.onboarding_state?.completed_steps;
  return !steps || steps.length === 0;
}

export function WorkspaceProvider({ children }: { children: ReactNode }) {
  const { accessToken } = useAuth();
  const { returns: serverReturns } = useServerReachability();
  const [workspace, setWorkspace] = useState<Workspace | null>(null);
  // The token whose record is held: until the load for a new token ends, the holder reports loading, so that
  // guards never see "signed in without a workspace" in between.
  const [loadedFor, setLoadedFor] = useState<string | null>(null);
  const [reloading, setReloading] = useState(false);
  const currentToken = useRef(accessToken);
  currentToken.current = accessToken;

  const load = useCallback(async (token: string, isStale: () => boolean) => {
    let record: Workspace | null = null;
    try {
      const answer = await apiClient.get<{ data: Workspace }>('/workspaces/me');
      record = answer.data;
    } catch (error) {
      // Without an answer the record is unknown, not missing: the holder stays loading (guards wait instead of
      // sending the user to /login) and loads again when the server answers.
      if (error instanceof ApiError && error.isNetworkError) return;
      record = null;
    }
    if (isStale()) return;
    setWorkspace(record);
    setLoadedFor(token);
    if (record) setWorkspaceLanguage(record.preferred_locale ?? null);
  }, []);

  useEffect(() => {
    if (!accessToken) {
      setWorkspace(null);
      setLoadedFor(null);
      return;
    }
    let stale = false;
    void load(accessToken, () => stale);
    return () => {
      stale = true;
    };
  }, [accessToken, serverReturns, load]);

  const refreshWorkspace = useCallback(async () => {
    const token = accessToken;
    if (!token) return;
    setReloading(true);
    try {
      await load(token, () => currentToken.current !== token);
    } finally {
      setReloading(false);
    }
  }, [accessToken, load]);

  const isLoading = accessToken !== null && (loadedFor !== accessToken || reloading);

  const value = useMemo<WorkspaceContextValue>(() => {
    const entitlements = workspace?.entitlements ?? DEFAULT_ENTITLEMENTS;
    return {
      workspace,
      entitlements,
      isLoading,
      needsOnboarding: needsOnboardingFor(workspace),
      canViewTeamReports: Boolean(entitlements.team_reports),
      canInviteMembers: entitlements.max_members > 1,
      canTrackAgents: Boolean(entitlements.agent_tracking),
      canViewSessionGraph: entitlements.session_graph === true,
      refreshWorkspace,
    };
  }, [workspace, isLoading, refreshWorkspace]);

  return <WorkspaceContext.Provider value={value}>{children}</WorkspaceContext.Provider>;
}

export function useWorkspace(): WorkspaceContextValue {
  const context = useContext(WorkspaceContext);
  if (!context) throw new Error('useWorkspace must be used within a WorkspaceProvider');
  return context;
}
