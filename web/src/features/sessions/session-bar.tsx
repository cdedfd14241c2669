import { useActiveSession } from './active-session-provider';

/** The signed-in layout's session bar: shows the current session, if any. */
export function SessionBar() {
  const { activeSession } = useActiveSession();
  if (!activeSession) return null;
  return (
    <section aria-label="Current session">
      <span>{activeSession.intent_text}</span>
    </section>
  );
}
