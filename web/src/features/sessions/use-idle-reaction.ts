// When the shell reports the user idle during a running session, a system notification asks whether they are
// still working. The session keeps running; nothing else happens.
import { useEffect, useRef } from 'react';
import { desktopNotify, IDLE_CHANGED_EVENT, type IdleChangedDetail } from '../../core/desktop/desktop-bridge';
import type { SessionRecord } from './session-types';

export function idleNoticeBody(idleSeconds: number, intent: string): string {
  const minutes = Math.max(1, Math.round(idleSeconds / 60));
  return `You've been away ${minutes} min — "${intent}" is still tracking.`;
}

export function useIdleReaction(session: SessionRecord | null): void {
  const latest = useRef(session);
  latest.current = session;

  useEffect(() => {
    const onIdle = (event: Event) => {
      const detail = (event as CustomEvent<IdleChangedDetail>).detail;
      const current = latest.current;
      if (!detail?.idle || current?.state !== 'active') return;
      void desktopNotify('Still working?', idleNoticeBody(detail.idleSeconds, current.intent_text));
    };
    window.addEventListener(IDLE_CHANGED_EVENT, onIdle);
    return () => window.removeEventListener(IDLE_CHANGED_EVENT, onIdle);
  }, []);
}
