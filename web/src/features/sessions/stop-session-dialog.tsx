// The stop dialog: open while the address's `close` parameter names a session. Opening it closes that session
// (once per page), then offers to record what was accomplished.
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import { useSearchParams } from 'react-router';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { completePlateItem } from '../plate/plate-api';
import { useActiveSession } from './active-session-context';
import { fetchGoalOptions, fetchProjectOptions, patchSession, postClose, type NamedOption } from './session-api';
import { formatTrackedMinutes } from './session-format';
import { buildStopDetailsPatch, emptyStopDetails, initialWorkMode, type StopDetailsForm, type WorkMode } from './stop-details';
import { StopDetailsFields } from './stop-details-fields';
import './stop-session-dialog.css';

import { CLOSE_PARAM } from './active-session-context';

interface ClosedSnapshot {
  goalId: string | null;
  goalTitle: string | null;
  projectId: string | null;
  plateItemId: string | null;
  initialMode: WorkMode;
}

const UNKNOWN_SESSION: ClosedSnapshot = {
  goalId: null,
  goalTitle: null,
  projectId: null,
  plateItemId: null,
  initialMode: 'reactive',
};

type Phase = 'closing' | 'closed';

async function optionsOrNone(load: () => Promise<NamedOption[]>): Promise<NamedOption[]> {
  try {
    return await load();
  } catch {
    return [];
  }
}

export function StopSessionDialog() {
  const [params, setParams] = useSearchParams();
  const closeId = params.get(CLOSE_PARAM);
  const { activeSession, onSessionClosed } = useActiveSession();

  // Outcome of every close this page made, by session id: a second opening only shows the closed state.
  // Per session id: the close's outcome once known, or the close still under way (a dialog opened again meanwhile
  // waits for the same close).
  const closes = useRef(new Map<string, { durationMin: number | null } | Promise<number | null>>());
  const sessionRef = useRef(activeSession);
  sessionRef.current = activeSession;
  const onClosedRef = useRef(onSessionClosed);
  onClosedRef.current = onSessionClosed;

  const [phase, setPhase] = useState<Phase>('closing');
  const [durationMin, setDurationMin] = useState<number | null>(null);
  const [snapshot, setSnapshot] = useState<ClosedSnapshot>(UNKNOWN_SESSION);
  const [form, setForm] = useState<StopDetailsForm>(emptyStopDetails('reactive'));
  const [plateDone, setPlateDone] = useState(false);
  const [saving, setSaving] = useState(false);
  const [goals, setGoals] = useState<NamedOption[]>([]);
  const [projects, setProjects] = useState<NamedOption[]>([]);

  const removeCloseParam = useCallback(() => {
    setParams(
      (current) => {
        current.delete(CLOSE_PARAM);
        return current;
      },
      { replace: true },
    );
  }, [setParams]);

  useEffect(() => {
    if (!closeId) return;
    let live = true;
    const session = sessionRef.current;
    const taken: ClosedSnapshot =
      session?.session_id === closeId
        ? {
            goalId: session.goal_id ?? null,
            goalTitle: session.goal?.title ?? null,
            projectId: session.project_id ?? null,
            plateItemId: session.plate_item_id ?? null,
            initialMode: initialWorkMode(session),
          }
        : UNKNOWN_SESSION;
    setSnapshot(taken);
    setForm({ ...emptyStopDetails(taken.initialMode), goalId: taken.goalId ?? '', projectId: taken.projectId ?? '' });
    setPlateDone(false);
    setSaving(false);

    const earlier = closes.current.get(closeId);
    if (earlier && !(earlier instanceof Promise)) {
      setPhase('closed');
      setDurationMin(earlier.durationMin);
    } else {
      setPhase('closing');
      setDurationMin(null);
      let closing = earlier;
      if (!closing) {
        closing = postClose(closeId, {}, { silent: true }).then((reply) =>
          typeof reply.actual_duration_min === 'number' ? reply.actual_duration_min : null,
        );
        closes.current.set(closeId, closing);
        closing.then(
          (minutes) => {
            closes.current.set(closeId, { durationMin: minutes });
            onClosedRef.current();
          },
          // The session stays; a later attempt may close it.
          () => closes.current.delete(closeId),
        );
      }
      closing.then(
        (minutes) => {
          if (!live) return;
          setDurationMin(minutes);
          setPhase('closed');
        },
        () => {
          if (live) removeCloseParam();
        },
      );
    }

    void optionsOrNone(fetchGoalOptions).then((list) => live && setGoals(list));
    void optionsOrNone(fetchProjectOptions).then((list) => live && setProjects(list));
    return () => {
      live = false;
    };
  }, [closeId, removeCloseParam]);

  if (!closeId) return null;
  const sessionId = closeId;

  const finish = (saved: boolean) => {
    if (plateDone && snapshot.plateItemId) void completePlateItem(snapshot.plateItemId);
    if (!saved && form.workMode !== snapshot.initialMode) {
      patchSession(sessionId, { work_mode: form.workMode }, { silent: true }).catch(() => {});
    }
    removeCloseParam();
    setForm(emptyStopDetails(snapshot.initialMode));
    setPlateDone(false);
  };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (phase !== 'closed' || saving) return;
    const patch = buildStopDetailsPatch(form, snapshot.initialMode);
    if (Object.keys(patch).length > 0) {
      setSaving(true);
      try {
        await patchSession(sessionId, patch);
      } catch {
        // The error toast has been shown; the dialog stays open with what was typed.
        setSaving(false);
        return;
      }
      setSaving(false);
    }
    finish(true);
  };

  const update = (changes: Partial<StopDetailsForm>) => setForm((current) => ({ ...current, ...changes }));
  const chosenGoalId = form.goalTouched ? form.goalId : (snapshot.goalId ?? '');
  const goalTitle =
    (chosenGoalId === snapshot.goalId ? snapshot.goalTitle : null) ??
    goals.find((goal) => goal.id === chosenGoalId)?.label ??
    'your goal';
  const summary =
    (durationMin !== null ? `${formatTrackedMinutes(durationMin)} tracked · ` : '') +
    (chosenGoalId ? `intentional — counts toward «${goalTitle}»` : 'reactive — sessions with a goal count as intentional');

  // Escape, the backdrop and Skip/Cancel all dismiss without saving; the kit's dialog keeps focus inside.
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && finish(false)}
      title={phase === 'closing' ? 'Closing session...' : 'Session closed'}
      description={phase === 'closing' ? 'Stopping your session...' : 'Add optional details about what you accomplished.'}
      hideClose
      footer={
        <>
          <Button onClick={() => finish(false)}>{phase === 'closing' ? 'Cancel' : 'Skip'}</Button>
          <Button type="submit" form="stop-dialog-form" tone="primary" disabled={phase !== 'closed'} loading={saving}>
            {saving ? 'Saving...' : 'Save details'}
          </Button>
        </>
      }
    >
      <form id="stop-dialog-form" className="stop-dialog" onSubmit={save}>
        {phase === 'closed' && (
          <StopDetailsFields
            summary={summary}
            form={form}
            onChange={update}
            goalValue={chosenGoalId}
            goals={goals}
            projects={projects}
            plateItemLinked={snapshot.plateItemId !== null}
            plateDone={plateDone}
            onPlateDoneChange={setPlateDone}
          />
        )}
      </form>
    </Dialog>
  );
}
