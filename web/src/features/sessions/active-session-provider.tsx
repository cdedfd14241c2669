// Holds the signed-in user's current work session (running or paused) for the application layout, and keeps the
// other tabs and the shell's tray informed of it. The layout arms the audio and drives the tab icon from it.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { publish, subscribe } from '../../core/tab-sync/tab-sync';
import { playSessionCue, prepareAudio } from '../sound/sound-engine';
import { showClosedPreviousToast } from './closed-previous-toast';
import { dismissPromptsForOtherSessions } from './inactivity-prompt';
import { claimCue, detectServerChange } from './server-change-detection';
import { fetchCurrentSession, patchSession, postPause, postResume, postStart, reportFirstSession } from './session-api';
import { ActiveSessionContext, CLOSE_PARAM, type ActiveSessionValue } from './active-session-context';
import type { AppliedMetadata, SessionRecord } from './session-types';
import type { StartSource } from './start-request';
import { StopSessionDialog } from './stop-session-dialog';
import { useActivityHeartbeat } from './use-activity-heartbeat';
import { useIdleReaction } from './use-idle-reaction';
import { useShellSessionSync } from './use-shell-session-sync';

export const INFERENCE_WAIT_MS = 4_000;
const FIRST_SESSION_STEP_KEY = 'zobrin_step_first_session';
const PENDING_INTENT_KEY = 'zobrin_pending_intent';
const PENDING_INTENT_MAX = 200;

function metadataOf(session: SessionRecord | null): AppliedMetadata | null {
  const projectName = session?.project?.name ?? null;
  const goalTitle = session?.goal?.title ?? null;
  return projectName || goalTitle ? { projectName, goalTitle } : null;
}

function reportFirstSessionOnce(): void {
  try {
    if (localStorage.getItem(FIRST_SESSION_STEP_KEY)) return;
    localStorage.setItem(FIRST_SESSION_STEP_KEY, '1');
  } catch {
    return;
  }
  reportFirstSession().catch(() => {});
}

function takePendingIntent(): string | null {
  try {
    const text = sessionStorage.getItem(PENDING_INTENT_KEY);
    sessionStorage.removeItem(PENDING_INTENT_KEY);
    return text?.trim() ? text.trim().slice(0, PENDING_INTENT_MAX) : null;
  } catch {
    return null;
  }
}

export function ActiveSessionProvider({ children }: { children: ReactNode }) {
  const [activeSession, setActiveSession] = useState<SessionRecord | null>(null);
  const [isLoading, setIsLoading] = useState(true);
  const [refreshKey, setRefreshKey] = useState(0);
  const [appliedMetadata, setAppliedMetadata] = useState<AppliedMetadata | null>(null);
  const [isInferring, setIsInferring] = useState(false);
  const [, setSearchParams] = useSearchParams();

  const currentRef = useRef<SessionRecord | null>(null);
  const startedHere = useRef(new Set<string>());
  const lastLocalChangeAt = useRef<number | null>(null);
  const loadSequence = useRef(0);
  const mounted = useRef(true);

  const raiseRefreshKey = useCallback(() => setRefreshKey((key) => key + 1), []);
  // Changes this holder made itself are announced to the other views and tabs; its own subscriber skips them
  // (same-page delivery is synchronous), so a pause or resume does not reload or raise the refresh key.
  const announcing = useRef(false);
  const announce = useCallback((sessionId: string | null) => {
    announcing.current = true;
    try {
      publish({ kind: 'session:changed', session_id: sessionId });
    } finally {
      announcing.current = false;
    }
  }, []);

  const noteLocalChange = useCallback(() => {
    lastLocalChangeAt.current = Date.now();
  }, []);

  /** Makes `next` the current session, announcing what the server did on its own. */
  const adopt = useCallback((next: SessionRecord | null) => {
    const announcement = detectServerChange({
      previous: currentRef.current,
      next,
      startedHere: startedHere.current,
      lastLocalChangeAt: lastLocalChangeAt.current,
      now: Date.now(),
    });
    currentRef.current = next;
    setActiveSession(next);
    if (announcement && claimCue(announcement.cue, announcement.sessionId)) {
      playSessionCue(announcement.sound);
      toast(announcement.message, { id: announcement.toastId });
    }
  }, []);

  const load = useCallback(async () => {
    const sequence = ++loadSequence.current;
    setIsLoading(true);
    try {
      const session = await fetchCurrentSession();
      if (sequence !== loadSequence.current || !mounted.current) return;
      adopt(session);
      setAppliedMetadata(metadataOf(session));
    } catch {
      if (sequence !== loadSequence.current || !mounted.current) return;
      noteLocalChange();
      adopt(null);
      setAppliedMetadata(null);
    } finally {
      if (sequence === loadSequence.current && mounted.current) setIsLoading(false);
    }
  }, [adopt, noteLocalChange]);

  const startSession = useCallback(
    async (source: StartSource) => {
      const { closed_previous: closedPrevious, ...record } = await postStart(source);
      startedHere.current.add(record.session_id);
      adopt(record);
      setAppliedMetadata(metadataOf(record));
      raiseRefreshKey();
      announce(record.session_id);
      reportFirstSessionOnce();
      if (closedPrevious) showClosedPreviousToast(closedPrevious);
      prepareAudio();
      if (!record.goal_id || !record.project_id) {
        setIsInferring(true);
        window.setTimeout(() => {
          if (!mounted.current) return;
          void load().finally(() => {
            if (mounted.current) setIsInferring(false);
          });
        }, INFERENCE_WAIT_MS);
      }
      return record;
    },
    [adopt, announce, load, raiseRefreshKey],
  );

  const pauseSession = useCallback(async () => {
    const session = currentRef.current;
    if (!session) return;
    const reply = await postPause(session.session_id);
    const latest = currentRef.current;
    if (latest?.session_id !== session.session_id) return;
    adopt({
      ...latest,
      state: reply.state,
      elapsed_seconds: reply.elapsed_seconds,
      pauses: [
        ...(latest.pauses ?? []),
        { pause_id: '', session_id: session.session_id, paused_at: reply.paused_at, resumed_at: null, reason: null },
      ],
    });
    announce(session.session_id);
  }, [adopt, announce]);

  const resumeSession = useCallback(async () => {
    const session = currentRef.current;
    if (!session) return;
    const reply = await postResume(session.session_id);
    const latest = currentRef.current;
    if (latest?.session_id !== session.session_id) return;
    adopt({
      ...latest,
      state: reply.state,
      elapsed_seconds: reply.elapsed_seconds,
      pauses: (latest.pauses ?? []).map((pause) => (pause.resumed_at ? pause : { ...pause, resumed_at: reply.resumed_at })),
    });
    announce(session.session_id);
  }, [adopt, announce]);

  const requestClose = useCallback(() => {
    const session = currentRef.current;
    if (!session) return;
    setSearchParams(
      (params) => {
        params.set(CLOSE_PARAM, session.session_id);
        return params;
      },
      { replace: true },
    );
  }, [setSearchParams]);

  const onSessionClosed = useCallback(() => {
    noteLocalChange();
    adopt(null);
    setAppliedMetadata(null);
    raiseRefreshKey();
    announce(null);
  }, [adopt, announce, noteLocalChange, raiseRefreshKey]);

  const onSessionUpdated = useCallback(
    (record: SessionRecord) => {
      adopt(record);
      setAppliedMetadata(metadataOf(record));
    },
    [adopt],
  );

  const applyInference = useCallback(
    async (patch: Record<string, unknown>, metadata: AppliedMetadata) => {
      const session = currentRef.current;
      if (session) {
        try {
          adopt(await patchSession(session.session_id, patch));
        } catch {
          // The suggestion stays a suggestion.
        }
      }
      setAppliedMetadata(metadata);
    },
    [adopt],
  );

  // First load, then the hand-over of an intent typed before signing in.
  useEffect(() => {
    mounted.current = true;
    void load().then(() => {
      const intent = takePendingIntent();
      if (intent && !currentRef.current && mounted.current) startSession({ kind: 'text', text: intent }).catch(() => {});
    });
    return () => {
      mounted.current = false;
    };
    // `load` and `startSession` never change, so this runs once per mount.
  }, [load, startSession]);

  // Reloads: a change announced by this or another tab, the window regaining focus, the page becoming visible.
  useEffect(() => {
    const unsubscribe = subscribe('session:changed', () => {
      if (announcing.current) return;
      noteLocalChange();
      raiseRefreshKey();
      void load();
    });
    const reload = () => {
      raiseRefreshKey();
      void load();
    };
    const onVisibility = () => {
      if (document.visibilityState === 'visible') reload();
    };
    window.addEventListener('focus', reload);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      unsubscribe();
      window.removeEventListener('focus', reload);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [load, noteLocalChange, raiseRefreshKey]);

  const currentId = activeSession?.session_id ?? null;
  useEffect(() => {
    dismissPromptsForOtherSessions(currentId);
  }, [currentId]);

  useShellSessionSync(activeSession);
  useIdleReaction(activeSession);
  useActivityHeartbeat();

  const value = useMemo<ActiveSessionValue>(
    () => ({
      activeSession,
      isLoading,
      refreshKey,
      appliedMetadata,
      isInferring,
      startSession,
      pauseSession,
      resumeSession,
      requestClose,
      onSessionClosed,
      onSessionUpdated,
      applyInference,
    }),
    [
      activeSession,
      isLoading,
      refreshKey,
      appliedMetadata,
      isInferring,
      startSession,
      pauseSession,
      resumeSession,
      requestClose,
      onSessionClosed,
      onSessionUpdated,
      applyInference,
    ],
  );

  return (
    <ActiveSessionContext.Provider value={value}>
      {children}
      <StopSessionDialog />
    </ActiveSessionContext.Provider>
  );
}

export { useActiveSession } from './active-session-context';
export type { ActiveSessionValue } from './active-session-context';
