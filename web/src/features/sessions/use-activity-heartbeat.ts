// Tells the server whether the user is at the page: "active" every 120 s, "idle" once after 15 minutes without
// input, and "active" again at the first input or when the page becomes visible. Failures are ignored.
import { useEffect } from 'react';
import { sendHeartbeat } from './session-api';

export const HEARTBEAT_PERIOD_MS = 120_000;
export const IDLE_AFTER_MS = 15 * 60_000;

const ACTIVITY_EVENTS = ['pointermove', 'keydown', 'scroll', 'pointerdown'] as const;

function beat(status: 'active' | 'idle'): void {
  sendHeartbeat(status).catch(() => {});
}

export function useActivityHeartbeat(): void {
  useEffect(() => {
    let lastActivity = Date.now();
    let reportedIdle = false;

    const onActivity = () => {
      lastActivity = Date.now();
      if (reportedIdle) {
        reportedIdle = false;
        beat('active');
      }
    };
    const onVisibility = () => {
      if (document.visibilityState !== 'visible') return;
      lastActivity = Date.now();
      reportedIdle = false;
      beat('active');
    };
    const timer = window.setInterval(() => {
      if (document.visibilityState === 'hidden') return;
      if (Date.now() - lastActivity >= IDLE_AFTER_MS) {
        if (!reportedIdle) {
          reportedIdle = true;
          beat('idle');
        }
      } else {
        beat('active');
      }
    }, HEARTBEAT_PERIOD_MS);

    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, onActivity, { capture: true, passive: true });
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.clearInterval(timer);
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, onActivity, { capture: true });
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, []);
}
