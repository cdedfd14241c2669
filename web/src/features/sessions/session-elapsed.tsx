import { formatElapsed } from './session-format';
import type { SessionRecord } from './session-types';
import { useElapsedSeconds } from './use-elapsed-seconds';

/** The session's tracked time, ticking every second while it runs. */
export function SessionElapsed({ session }: { session: Pick<SessionRecord, 'state' | 'elapsed_seconds'> }) {
  const seconds = useElapsedSeconds(session);
  return (
    <time className="session-bar-elapsed" aria-label="Elapsed time" dateTime={`PT${seconds}S`}>
      {formatElapsed(seconds)}
    </time>
  );
}
