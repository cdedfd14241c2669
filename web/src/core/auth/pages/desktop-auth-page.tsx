// Desktop sign-in hand-off (/desktop-auth), opened in the system browser by the desktop application: fetches a
// one-time code for the signed-in browser session and hands it to the application by deep link.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { apiClient } from '../../api/api-client';
import { navigateFullPage } from '../../api/page-location';
import { AuthPageFrame } from '../auth-page-frame';
import { useAuth } from '../auth-provider';

export function DesktopAuthPage() {
  const { accessToken } = useAuth();
  const navigate = useNavigate();
  const [state, setState] = useState<'working' | 'done' | 'error'>('working');
  const started = useRef(false);

  const handOff = useCallback(async () => {
    try {
      const answer = await apiClient.post<{ code: string }>('/auth/desktop/handoff', {}, { silent: true });
      navigateFullPage(`zobrin://auth/callback?code=${encodeURIComponent(answer.code)}`);
      setState('done');
    } catch {
      setState('error');
    }
  }, []);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    if (!accessToken) navigate('/login?redirect=/desktop-auth', { replace: true });
    else void handOff();
  }, [accessToken, navigate, handOff]);

  return (
    <AuthPageFrame>
      <h1>{state === 'error' ? 'Something went wrong' : 'Opening Zobrin…'}</h1>
      {state === 'done' && (
        <>
          <p className="auth-muted">Your browser should ask to open the Zobrin app. If nothing happens, click below.</p>
          <button type="button" className="auth-button" onClick={() => void handOff()}>
            Open Zobrin app
          </button>
          <p className="auth-muted">You can close this tab once the app opens.</p>
        </>
      )}
      {state === 'error' && (
        <button type="button" className="auth-button" onClick={() => void handOff()}>
          Try again
        </button>
      )}
    </AuthPageFrame>
  );
}
