// The four-member session state the shell's tray shows.
import type { ShellSessionState } from '../../core/desktop/desktop-bridge';
import type { SessionRecord } from './session-types';

export const NO_SHELL_SESSION: ShellSessionState = { active: false, paused: false, intent: null, startedAtMs: null };

export function shellSessionState(session: SessionRecord | null): ShellSessionState {
  if (!session) return NO_SHELL_SESSION;
  const started = Date.parse(session.started_at);
  return {
    active: true,
    paused: session.state === 'paused',
    intent: session.intent_text ?? null,
    startedAtMs: Number.isNaN(started) ? null : started,
  };
}
