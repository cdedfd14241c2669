// The ticking time of a session: the server's elapsed seconds plus whole seconds since they arrived, while active.
import { useEffect, useState } from 'react';
import type { SessionRecord } from './session-types';

export function useElapsedSeconds(session: Pick<SessionRecord, 'state' | 'elapsed_seconds'> | null): number {
  const base = session?.elapsed_seconds ?? 0;
  const active = session?.state === 'active';
  const [reference, setReference] = useState(() => ({ base, active, at: Date.now() }));
  const [now, setNow] = useState(() => Date.now());

  // A new base or a change of the active flag restarts the count from the moment it was received.
  if (reference.base !== base || reference.active !== active) {
    const at = Date.now();
    setReference({ base, active, at });
    setNow(at);
  }

  useEffect(() => {
    if (!active) return;
    const tick = () => setNow(Date.now());
    const onVisibility = () => {
      if (document.visibilityState === 'visible') tick();
    };
    const timer = window.setInterval(tick, 1000);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [active]);

  if (!active) return base;
  return base + Math.max(0, Math.floor((now - reference.at) / 1000));
}
