// Reports the session state to the shell whenever the session changes and whenever the shell asks for it.
import { useEffect, useRef } from 'react';
import { REQUEST_SESSION_SYNC_EVENT, syncSessionToShell } from '../../core/desktop/desktop-bridge';
import type { SessionRecord } from './session-types';
import { shellSessionState } from './shell-session-state';

export function useShellSessionSync(session: SessionRecord | null): void {
  const latest = useRef(session);
  latest.current = session;

  useEffect(() => {
    void syncSessionToShell(shellSessionState(session));
  }, [session]);

  useEffect(() => {
    const onSyncRequest = () => void syncSessionToShell(shellSessionState(latest.current));
    window.addEventListener(REQUEST_SESSION_SYNC_EVENT, onSyncRequest);
    return () => window.removeEventListener(REQUEST_SESSION_SYNC_EVENT, onSyncRequest);
  }, []);
}
