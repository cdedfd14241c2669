import { useCallback } from 'react';
import { useSearchParams } from 'react-router';
import { TimeEditor } from './time-editor';

/** Address parameter naming the session whose times are being edited. */
export const EDIT_TIMES_PARAM = 'edit_times';

/** Opens the time editor for a session (from "Edit session" on lists, the day timeline, the header menu). */
export function useOpenTimeEditor(): (sessionId: string) => void {
  const [, setParams] = useSearchParams();
  return useCallback(
    (sessionId: string) =>
      setParams((params) => {
        const next = new URLSearchParams(params);
        next.set(EDIT_TIMES_PARAM, sessionId);
        return next;
      }),
    [setParams],
  );
}

/** The time editor overlay, open while the address names a session in `edit_times`. Mounted once in the layout. */
export function TimeEditorHost() {
  const [params, setParams] = useSearchParams();
  const sessionId = params.get(EDIT_TIMES_PARAM);
  const show = useCallback(
    (id: string | null) =>
      setParams(
        (current) => {
          const next = new URLSearchParams(current);
          if (id) next.set(EDIT_TIMES_PARAM, id);
          else next.delete(EDIT_TIMES_PARAM);
          return next;
        },
        { replace: true },
      ),
    [setParams],
  );
  if (!sessionId) return null;
  return <TimeEditor key={sessionId} sessionId={sessionId} onClose={() => show(null)} onSwitch={(id) => show(id)} />;
}
