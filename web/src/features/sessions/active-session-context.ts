// The session holder's value and the hook that reads it; the holder itself is ActiveSessionProvider.
import { createContext, useContext } from 'react';
import type { AppliedMetadata, SessionRecord } from './session-types';
import type { StartSource } from './start-request';

/** Address parameter naming the session the stop dialog closes. */
export const CLOSE_PARAM = 'close';

export interface ActiveSessionValue {
  activeSession: SessionRecord | null;
  /** True while a load of the current session runs (the first one and every reload). */
  isLoading: boolean;
  /** Raised on every start, local close, received change and focus or visibility reload. */
  refreshKey: number;
  appliedMetadata: AppliedMetadata | null;
  /** True for a few seconds after a start without goal or project, while the server infers them. */
  isInferring: boolean;
  startSession(source: StartSource): Promise<SessionRecord>;
  pauseSession(): Promise<void>;
  resumeSession(): Promise<void>;
  /** Opens the stop dialog for the current session. */
  requestClose(): void;
  onSessionClosed(): void;
  onSessionUpdated(record: SessionRecord): void;
  applyInference(patch: Record<string, unknown>, metadata: AppliedMetadata): Promise<void>;
}

export const ActiveSessionContext = createContext<ActiveSessionValue | null>(null);

export function useActiveSession(): ActiveSessionValue {
  const value = useContext(ActiveSessionContext);
  if (!value) throw new Error('useActiveSession must be used within ActiveSessionProvider');
  return value;
}
