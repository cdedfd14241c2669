import { createContext, useContext, type ReactNode } from 'react';
import type { AppliedMetadata, SessionRecord } from './session-types';

export interface ActiveSessionValue {
  activeSession: SessionRecord | null;
  isLoading: boolean;
  refreshKey: number;
  appliedMetadata: AppliedMetadata | null;
  isInferring: boolean;
}

const ActiveSessionContext = createContext<ActiveSessionValue | null>(null);

/** Holds the signed-in user's current work session for the application layout. */
export function ActiveSessionProvider({ children }: { children: ReactNode }) {
  const value: ActiveSessionValue = {
    activeSession: null,
    isLoading: true,
    refreshKey: 0,
    appliedMetadata: null,
    isInferring: false,
  };
  return <ActiveSessionContext.Provider value={value}>{children}</ActiveSessionContext.Provider>;
}

export function useActiveSession(): ActiveSessionValue {
  const value = useContext(ActiveSessionContext);
  if (!value) throw new Error('useActiveSession must be used within ActiveSessionProvider');
  return value;
}
