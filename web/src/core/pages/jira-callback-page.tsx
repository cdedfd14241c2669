import { useEffect, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import { apiClient } from '../api/api-client';
import { useWorkspaceNavigate } from '../routing/use-workspace-navigate';

/** Return point of the Jira connector authorisation: hands the code to the server, then opens the connectors. */
export function JiraCallbackPage() {
  const [params] = useSearchParams();
  const navigate = useWorkspaceNavigate();
  const code = params.get('code');
  const state = params.get('state');
  const [failure, setFailure] = useState<string | null>(
    code && state ? null : 'Atlassian did not return an authorization code.',
  );

  // The code is single-use: one request per mount, even when the effect runs again.
  const request = useRef<Promise<unknown> | null>(null);

  useEffect(() => {
    if (!code || !state) return;
    let current = true;
    request.current ??= apiClient.post('/connectors/jira/callback', { code, state });
    request.current
      .then(() => {
        if (current) navigate('/settings/connectors?jira=connected', { replace: true });
      })
      .catch((error: unknown) => {
        if (current) setFailure((error instanceof Error && error.message) || 'Connecting Jira failed.');
      });
    return () => {
      current = false;
    };
  }, [code, state, navigate]);

  return (
    <main className="centered-message">
      <p role={failure ? 'alert' : undefined}>{failure ?? 'Loading...'}</p>
    </main>
  );
}
