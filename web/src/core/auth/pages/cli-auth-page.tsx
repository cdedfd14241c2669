// Command-line sign-in hand-off (/cli-auth?port=…&scope=…): after the user confirms, a token code is handed to
// the `zobrin login` command listening on the loopback port.
import { useState } from 'react';
import { Navigate, useLocation, useNavigate, useSearchParams } from 'react-router';
import { apiClient } from '../../api/api-client';
import { navigateFullPage } from '../../api/page-location';
import { AuthPageFrame } from '../auth-page-frame';
import { useAuth } from '../auth-provider';

const MIN_PORT = 1024;
const MAX_PORT = 65535;

/** The loopback port the command listens on, or null unless it is an integer from 1024 to 65535. */
export function cliCallbackPort(value: string | null): number | null {
  if (!value || !/^\d+$/.test(value)) return null;
  const port = Number(value);
  return port >= MIN_PORT && port <= MAX_PORT ? port : null;
}

const COMMAND = <code>zobrin login</code>;

type CliScope = 'report_only' | 'workspace';

/** Anything but "report_only" asks for a full workspace token, and is shown and sent as such. */
function cliScope(value: string | null): CliScope {
  return value === 'report_only' ? 'report_only' : 'workspace';
}

function ScopeSentence({ scope }: { scope: CliScope }) {
  const reportOnly = scope === 'report_only';
  return (
    <p>
      A {COMMAND} command on this computer is asking for a <strong>{reportOnly ? 'report-only' : 'workspace'}</strong>
      {reportOnly
        ? " token — it can log sessions and usage but can't read or change anything else."
        : ' token — it can act in Zobrin as you.'}
    </p>
  );
}

export function CliAuthPage() {
  const { accessToken } = useAuth();
  const location = useLocation();
  const navigate = useNavigate();
  const [query] = useSearchParams();
  const port = cliCallbackPort(query.get('port'));
  const scope = cliScope(query.get('scope'));
  const [state, setState] = useState<'confirm' | 'working' | 'done' | 'error'>('confirm');

  if (!accessToken) {
    const back = encodeURIComponent(location.pathname + location.search);
    return <Navigate to={`/login?redirect=${back}`} replace />;
  }

  if (port === null) {
    return (
      <AuthPageFrame>
        <h1>Invalid sign-in link</h1>
        <p>
          This page is opened by {COMMAND} from your terminal — run that command and use the link it prints.
        </p>
      </AuthPageFrame>
    );
  }

  const authorize = async () => {
    setState('working');
    try {
      const answer = await apiClient.post<{ code: string }>('/auth/cli/handoff', { scope }, { silent: true });
      navigateFullPage(`http://127.0.0.1:${port}/callback?code=${encodeURIComponent(answer.code)}`);
      setState('done');
    } catch {
      setState('error');
    }
  };

  if (state === 'done') {
    return (
      <AuthPageFrame>
        <p className="auth-success">Done — return to your terminal. You can close this tab.</p>
      </AuthPageFrame>
    );
  }

  return (
    <AuthPageFrame>
      <h1>{state === 'error' ? 'Something went wrong' : 'Authorize this terminal?'}</h1>
      <ScopeSentence scope={scope} />
      <p className="auth-muted">
        Only continue if you just ran {COMMAND} yourself. You can revoke the token any time in Settings → Security → API
        tokens.
      </p>
      <div style={{ display: 'flex', gap: '0.5rem', justifyContent: 'flex-end' }}>
        <button type="button" className="auth-button-secondary" disabled={state === 'working'} onClick={() => navigate('/')}>
          Cancel
        </button>
        <button type="button" className="auth-button" disabled={state === 'working'} onClick={() => void authorize()}>
          {state === 'working' ? 'Handing off…' : state === 'error' ? 'Try again' : 'Authorize'}
        </button>
      </div>
    </AuthPageFrame>
  );
}
