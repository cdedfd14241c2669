// What Enter does in each mode of the quick panel, against the server and the shell.
import { ApiError } from '../../core/api/api-client';
import { syncSessionToShell } from '../../core/desktop/desktop-bridge';
import { publish } from '../../core/tab-sync/tab-sync';
import { addPlateItem, PLATE_CAPACITY_EXCEEDED } from '../plate/plate-api';
import { fetchCurrentSessionId, postClose, postStart } from '../sessions/session-api';
import { NO_SHELL_SESSION } from '../sessions/shell-session-state';
import type { QuickMode } from './quick-modes';
import { plateItemFor, startSourceFor, type Pick } from './quick-picks';

export const NOT_SIGNED_IN = 'Not signed in — open Zobrin from the tray first.';
export const PLATE_FULL = 'Your plate is full for today. Press Enter again to add it anyway.';
export const NO_RUNNING_SESSION = 'No running session to stop.';
export const REQUEST_FAILED = 'Request failed — is the API reachable?';

// The panel shows every failure on its own status line.
const QUIET = { silent: true };

export type QuickOutcome =
  | { kind: 'done'; shellHasSession?: boolean }
  | { kind: 'plate-full'; title: string }
  | { kind: 'error'; message: string; shellHasSession?: boolean };

export interface QuickRequest {
  mode: QuickMode;
  pick: Pick | undefined;
  text: string;
  /** The title the user was told does not fit on the plate; adding it again overrides the limit. */
  overrideTitle: string | null;
}

function failureText(error: unknown): string {
  return error instanceof ApiError ? error.message : REQUEST_FAILED;
}

/** Tells every view and the shell that the user has no session any more. */
function announceEnded(sessionId: string): void {
  publish({ kind: 'session:changed', session_id: sessionId });
  void syncSessionToShell(NO_SHELL_SESSION);
}

async function addToPlate(pick: Pick, overrideTitle: string | null): Promise<QuickOutcome> {
  try {
    await addPlateItem(plateItemFor(pick, pick.title === overrideTitle));
    return { kind: 'done' };
  } catch (error) {
    if (error instanceof ApiError && error.code === PLATE_CAPACITY_EXCEEDED) return { kind: 'plate-full', title: pick.title };
    return { kind: 'error', message: failureText(error) };
  }
}

async function startFrom(pick: Pick): Promise<QuickOutcome> {
  let closedId: string | null = null;
  try {
    const currentId = await fetchCurrentSessionId();
    if (currentId) {
      await postClose(currentId, { closing_note: null }, QUIET);
      closedId = currentId;
    }
    const started = await postStart(startSourceFor(pick), QUIET);
    publish({ kind: 'session:changed', session_id: started.session_id });
    void syncSessionToShell({ active: true, paused: false, intent: pick.title, startedAtMs: Date.now() });
    return { kind: 'done', shellHasSession: true };
  } catch (error) {
    // The earlier session is closed even though the new one did not start: say so everywhere.
    if (closedId) {
      announceEnded(closedId);
      return { kind: 'error', message: failureText(error), shellHasSession: false };
    }
    return { kind: 'error', message: failureText(error) };
  }
}

async function stopCurrent(text: string): Promise<QuickOutcome> {
  try {
    const currentId = await fetchCurrentSessionId();
    if (!currentId) return { kind: 'error', message: NO_RUNNING_SESSION };
    await postClose(currentId, { closing_note: text.trim() || null }, QUIET);
    announceEnded(currentId);
    return { kind: 'done', shellHasSession: false };
  } catch (error) {
    return { kind: 'error', message: failureText(error) };
  }
}

/** Carries out Enter for a signed-in user; `undefined` when there is nothing to act on. */
export async function submitQuick({ mode, pick, text, overrideTitle }: QuickRequest): Promise<QuickOutcome | undefined> {
  if (mode === 'stop-session') return stopCurrent(text);
  if (!pick) return undefined;
  return mode === 'add-plate' ? addToPlate(pick, overrideTitle) : startFrom(pick);
}
