// The signed-in layout's session bar. It composes small parts so the session header can add its start palette,
// pickers and estimate chip beside them; with no current session it shows nothing yet.
import { useActiveSession } from './active-session-context';
import { SessionControls } from './session-controls';
import { SessionElapsed } from './session-elapsed';
import { SessionIntent } from './session-intent';
import './session-bar.css';

export function SessionBar() {
  const { activeSession } = useActiveSession();
  if (!activeSession) return null;
  const paused = activeSession.state === 'paused';
  return (
    <section className="session-bar" aria-label="Current session" data-state={activeSession.state}>
      <span className="session-bar-status" aria-hidden="true" />
      <SessionIntent intent={activeSession.intent_text} />
      {paused && <span className="session-bar-paused">Paused</span>}
      <SessionElapsed session={activeSession} />
      <SessionControls paused={paused} />
    </section>
  );
}
