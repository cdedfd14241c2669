// The full page a signed-in user sees while the server cannot be reached: where the client is looking, what
// to check, and when it tries again. The page goes away by itself once the server answers.
import { useState } from 'react';
import { checkServerNow } from '../api/server-reachability';
import { useServerReachability } from '../api/use-server-reachability';
import { AuthPageFrame } from '../auth/auth-page-frame';
import { useSecondsUntil } from '../auth/use-seconds-until';
import { SERVER_ORIGIN } from '../config';

export function ServerUnreachablePage({ onSignOut }: { onSignOut(): void }) {
  const { nextCheckAt } = useServerReachability();
  const [checking, setChecking] = useState(false);
  const seconds = useSecondsUntil(nextCheckAt);

  const tryNow = async () => {
    setChecking(true);
    try {
      await checkServerNow();
    } finally {
      setChecking(false);
    }
  };

  const waiting = checking || seconds === null || seconds === 0;
  return (
    <AuthPageFrame>
      <h1>Can't reach the Zobrin server at {SERVER_ORIGIN}</h1>
      <p>You're still signed in. Zobrin reconnects by itself as soon as the server answers again.</p>
      <div className="auth-notice">
        <p className="auth-muted">What to check:</p>
        <ul className="auth-muted" style={{ margin: '0.25rem 0 0', paddingLeft: '1.25rem' }}>
          <li>The Zobrin server is running on the computer that hosts it.</li>
          <li>This device is connected to the network that server is on.</li>
          <li>No firewall, VPN or proxy is blocking {SERVER_ORIGIN}.</li>
        </ul>
      </div>
      <p className="auth-muted" role="status">
        {waiting ? 'Trying to reach the server…' : `Trying again in ${seconds} s.`}
      </p>
      <button type="button" className="auth-button" disabled={checking} onClick={() => void tryNow()}>
        Try now
      </button>
      <button type="button" className="auth-button-secondary" onClick={onSignOut}>
        Sign out
      </button>
    </AuthPageFrame>
  );
}
