// The signed-in state of the page: tokens, the user and their workspaces, and the operations that enter,
// change or leave it. Lives above the route table for the whole page.
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { apiClient } from '../api/api-client';
import { useServerReachability } from '../api/use-server-reachability';
import {
  ACTOR_ID_KEY,
  WORKSPACE_ID_KEY,
  clearAuthStorage,
  getAccessToken,
  getRefreshToken,
  setSignedInIdentity,
  setTokens,
} from '../api/token-store';
import { sendAttributionIfUnsent } from './attribution';
import { storedLoginLanguage } from './login/login-language';
import { clearAccountLanguages, setUserLanguage } from '../i18n/i18n';
import {
  isSecondFactor,
  isWorkspaceSelection,
  type LoginResult,
  type SecondFactorAnswer,
  type SignInAnswer,
  type TokenAnswer,
  type WorkspaceEntry,
} from './sign-in-answer';

export type UserRole = 'owner' | 'admin' | 'member' | 'agent';

export interface User {
  actor_id?: string;
  display_name: string;
  email: string;
  role: UserRole;
  locale?: string | null;
  timezone?: string | null;
  avatar_url?: string | null;
  [field: string]: unknown;
}

export interface AuthContextValue {
  accessToken: string | null;
  actorId: string | null;
  workspaceId: string | null;
  user: User | null;
  workspaces: WorkspaceEntry[];
  login(answer: SignInAnswer): Promise<LoginResult>;
  /** The second step of a sign-in with two-factor on; throws the server's error on a wrong code. */
  verifySecondFactor(mfaToken: string, code: string): Promise<void>;
  /** Signs in to the chosen workspace; with two-factor on, the result asks for the second step. */
  selectWorkspace(selectionToken: string, workspaceId: string): Promise<LoginResult>;
  switchWorkspace(workspaceId: string): Promise<void>;
  loadWorkspaces(): Promise<void>;
  refreshUser(): Promise<void>;
  logout(): Promise<void>;
}

const AuthContext = createContext<AuthContextValue | null>(null);

// The sign-in page's language is offered to the server as the user's locale at most once per page.
let signInLanguageOffered = false;

function browserTimeZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || undefined;
  } catch {
    return undefined;
  }
}

// Brings the fresh user record's time zone and locale in line with the browser and the sign-in page.
async function completeUserRecord(user: User): Promise<User> {
  let current = user;
  if (!current.timezone || current.timezone === 'UTC') {
    const zone = browserTimeZone();
    if (zone && zone !== 'UTC') {
      const answer = await apiClient.patch<{ data: User }>('/me', { timezone: zone }, { silent: true });
      current = answer?.data ?? { ...current, timezone: zone };
    }
  }
  const signInLanguage = storedLoginLanguage();
  if (!current.locale && signInLanguage && !signInLanguageOffered) {
    signInLanguageOffered = true;
    const answer = await apiClient.patch<{ data: User }>('/me', { locale: signInLanguage }, { silent: true });
    current = answer?.data ?? { ...current, locale: signInLanguage };
    setUserLanguage(current.locale ?? signInLanguage);
  }
  return current;
}

export function AuthProvider({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  const [accessToken, setAccessToken] = useState<string | null>(getAccessToken);
  const [actorId, setActorId] = useState<string | null>(() => localStorage.getItem(ACTOR_ID_KEY));
  const [workspaceId, setWorkspaceId] = useState<string | null>(() => localStorage.getItem(WORKSPACE_ID_KEY));
  const [user, setUser] = useState<User | null>(null);
  const [workspaces, setWorkspaces] = useState<WorkspaceEntry[]>([]);
  // The user record is read again when the server answers after a call got no answer.
  const { returns: serverReturns } = useServerReachability();

  const applyTokens = useCallback((answer: TokenAnswer) => {
    setTokens(answer.access_token, answer.refresh_token);
    setSignedInIdentity(answer.actor_id, answer.workspace_id);
    setAccessToken(answer.access_token);
    setActorId(answer.actor_id);
    setWorkspaceId(answer.workspace_id);
    void sendAttributionIfUnsent();
  }, []);

  useEffect(() => {
    if (!accessToken) {
      setUser(null);
      return;
    }
    let stale = false;
    (async () => {
      try {
        const answer = await apiClient.get<{ data: User }>('/me');
        if (stale) return;
        setUser(answer.data);
        setUserLanguage(answer.data.locale ?? null);
        const completed = await completeUserRecord(answer.data);
        if (!stale) setUser(completed);
      } catch {
        // The background user load is silent.
      }
    })();
    return () => {
      stale = true;
    };
  }, [accessToken, serverReturns]);

  const login = useCallback(
    async (answer: SignInAnswer): Promise<LoginResult> => {
      if (isWorkspaceSelection(answer)) {
        return {
          type: 'select_workspace',
          selectionToken: answer.workspace_selection_token,
          workspaces: answer.workspaces,
        };
      }
      if (isSecondFactor(answer)) return { type: 'second_factor', mfaToken: answer.mfa_token };
      applyTokens(answer);
      return { type: 'ok' };
    },
    [applyTokens],
  );

  const verifySecondFactor = useCallback(
    async (mfaToken: string, code: string) => {
      // Silent: the second-step form shows its own failure text.
      const answer = await apiClient.post<TokenAnswer>('/auth/mfa/verify', { mfa_token: mfaToken, code }, { silent: true });
      applyTokens(answer);
    },
    [applyTokens],
  );

  const selectWorkspace = useCallback(
    async (selectionToken: string, chosenWorkspaceId: string): Promise<LoginResult> => {
      // Silent: the workspace chooser shows its own failure text.
      const answer = await apiClient.post<TokenAnswer | SecondFactorAnswer>(
        '/auth/select-workspace',
        { workspace_selection_token: selectionToken, workspace_id: chosenWorkspaceId, device_type: 'web' },
        { silent: true },
      );
      if (isSecondFactor(answer)) return { type: 'second_factor', mfaToken: answer.mfa_token };
      applyTokens(answer);
      return { type: 'ok' };
    },
    [applyTokens],
  );

  const switchWorkspace = useCallback(
    async (targetWorkspaceId: string) => {
      const answer = await apiClient.post<TokenAnswer>('/auth/switch-workspace', { workspace_id: targetWorkspaceId });
      applyTokens(answer);
    },
    [applyTokens],
  );

  const loadWorkspaces = useCallback(async () => {
    try {
      const answer = await apiClient.get<{ data: WorkspaceEntry[] }>('/me/workspaces');
      setWorkspaces(answer.data);
    } catch {
      // Ignored: the switcher stays hidden.
    }
  }, []);

  const refreshUser = useCallback(async () => {
    if (!getAccessToken()) return;
    try {
      const answer = await apiClient.get<{ data: User }>('/me');
      setUser(answer.data);
      setUserLanguage(answer.data.locale ?? null);
    } catch {
      // Ignored: the last known record stays.
    }
  }, []);

  const logout = useCallback(async () => {
    const refreshToken = getRefreshToken();
    if (refreshToken) {
      try {
        await apiClient.post('/auth/revoke', { refresh_token: refreshToken }, { silent: true });
      } catch {
        // The local sign-out goes on regardless.
      }
    }
    clearAuthStorage();
    setAccessToken(null);
    setActorId(null);
    setWorkspaceId(null);
    setWorkspaces([]);
    clearAccountLanguages();
    navigate('/login');
  }, [navigate]);

  const value = useMemo<AuthContextValue>(
    () => ({
      accessToken,
      actorId,
      workspaceId,
      user,
      workspaces,
      login,
      verifySecondFactor,
      selectWorkspace,
      switchWorkspace,
      loadWorkspaces,
      refreshUser,
      logout,
    }),
    [accessToken, actorId, workspaceId, user, workspaces, login, verifySecondFactor, selectWorkspace, switchWorkspace, loadWorkspaces, refreshUser, logout],
  );

  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthContextValue {
  const context = useContext(AuthContext);
  if (!context) throw new Error('useAuth must be used within an AuthProvider');
  return context;
}
