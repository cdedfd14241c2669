// The running session's bar: status, intent, ticking time, pause/resume and stop. The session header shows it
// as its first row (with an editable intent) and adds its pickers and actions under it; with no current
// session it shows nothing.
import type { ReactNode } from 'react';
import { useActiveSession } from './active-session-context';
import { SessionControls } from './session-controls';
import { SessionElapsed } from './session-elapsed';
import { SessionIntent } from './session-intent';
import './session-bar.css';

export function SessionBar({ intent }: { intent?: ReactNode }) {
  const { activeSession } = useActiveSession();
  if (!activeSession) return null;
  const paused = activeSession.state === 'paused';
  return (
    <section className="session-bar" aria-label="Current session" data-state={activeSession.state}>
      <span className="session-bar-status" role="img" aria-label={paused ? 'Paused' : 'Running'} />
      {intent ?? <SessionIntent intent={activeSession.intent_text} />}
      {paused && <span className="session-bar-paused">Paused</span>}
      <SessionElapsed session={activeSession} />
      <SessionControls paused={paused} />
    </section>
  );
}
