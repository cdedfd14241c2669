import { type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useActiveSession } from '../sessions/active-session-context';
import { playFocusTimerCue, prepareAudio } from '../sound/sound-engine';
import { type DndState, fetchActiveSprint, fetchDnd, type FocusStartRequest, patchFocusEnd, postDnd, postFocus } from './focus-api';
import { FocusFullscreen } from './focus-fullscreen';
import { type FocusSprint, isSprintDue, isSprintRunning, remainingSeconds } from './focus-math';
import { FocusModeContext, type FocusModeValue } from './focus-mode-context';

const SILENT_OFF: DndState = { dnd_until: null, active: false };

/**
 * Focus sprints and silent mode for the signed-in layout. While a sprint runs the remaining time is recomputed
 * every second and when the page becomes visible; at zero the sprint completes once, with the timer cue unless
 * muted. Pausing the session cancels a running sprint. The server silences notifications for a sprint started
 * with auto_dnd.
 */
export function FocusModeProvider({ children }: { children: ReactNode }) {
  const [sprint, setSprint] = useState<FocusSprint | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [isFullscreen, setFullscreen] = useState(false);
  const [muted, setMuted] = useState(false);
  const [dnd, setDndState] = useState<DndState>(SILENT_OFF);
  const completed = useRef(new Set<string>());
  const mutedRef = useRef(muted);
  mutedRef.current = muted;

  const refreshDnd = useCallback(async () => {
    try {
      setDndState(await fetchDnd());
    } catch {
      // Keep the previous state.
    }
  }, []);

  useEffect(() => {
    let live = true;
    fetchActiveSprint()
      .then((active) => {
        if (live) setSprint(active && active.ended_at === null ? active : null);
      })
      .catch(() => {});
    void refreshDnd();
    return () => {
      live = false;
    };
  }, [refreshDnd]);

  // The countdown ticks only while a sprint is open.
  useEffect(() => {
    if (!sprint) return;
    const tick = () => setNow(Date.now());
    tick();
    const timer = window.setInterval(tick, 1000);
    const onVisible = () => {
      if (document.visibilityState === 'visible') tick();
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [sprint]);

  const finishLocally = useCallback((sprintId: string) => {
    setSprint((current) => (current?.focus_sprint_id === sprintId ? null : current));
    setFullscreen(false);
  }, []);

  useEffect(() => {
    if (!sprint || !isSprintDue(sprint, now) || completed.current.has(sprint.focus_sprint_id)) return;
    const id = sprint.focus_sprint_id;
    completed.current.add(id);
    if (!mutedRef.current) playFocusTimerCue();
    void patchFocusEnd(id, 'completed')
      .catch(() => {})
      .then(() => {
        finishLocally(id);
        return refreshDnd();
      });
  }, [sprint, now, finishLocally, refreshDnd]);

  const startFocus = useCallback(
    async (request: FocusStartRequest) => {
      prepareAudio();
      const started = await postFocus(request);
      setNow(Date.now());
      setSprint(started);
      await refreshDnd();
      return started;
    },
    [refreshDnd],
  );

  const endFocus = useCallback(
    async (reason: 'completed' | 'cancelled') => {
      if (!sprint) return;
      try {
        await patchFocusEnd(sprint.focus_sprint_id, reason);
        completed.current.add(sprint.focus_sprint_id);
        finishLocally(sprint.focus_sprint_id);
      } catch {
        // The sprint stays as the server has it.
      }
      await refreshDnd();
    },
    [sprint, finishLocally, refreshDnd],
  );

  const setDnd = useCallback(
    async (minutes: number | null) => {
      try {
        await postDnd(minutes);
      } catch {
        // Keep the previous state.
      }
      await refreshDnd();
    },
    [refreshDnd],
  );

  const paused = useActiveSession().activeSession?.state === 'paused';
  useEffect(() => {
    if (paused && isSprintRunning(sprint, Date.now())) void endFocus('cancelled');
  }, [paused, sprint, endFocus]);

  const value = useMemo<FocusModeValue>(
    () => ({
      sprint,
      remainingSeconds: sprint ? remainingSeconds(sprint, now) : 0,
      isFocusing: isSprintRunning(sprint, now),
      isFullscreen: isFullscreen && sprint !== null,
      setFullscreen,
      muted,
      setMuted,
      startFocus,
      endFocus,
      dnd,
      setDnd,
      refreshDnd,
    }),
    [sprint, now, isFullscreen, muted, startFocus, endFocus, dnd, setDnd, refreshDnd],
  );

  return (
    <FocusModeContext.Provider value={value}>
      {children}
      {value.isFullscreen && <FocusFullscreen />}
    </FocusModeContext.Provider>
  );
}
