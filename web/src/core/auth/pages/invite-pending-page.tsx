// An account waiting on an invitation (/invite-pending): the API client sends the page here when the server
// answers "INVITE_PENDING". The user accepts the invitation, asks for a fresh one, or starts a workspace of
// their own.
import { useEffect, useState } from 'react';
import { Navigate, useNavigate } from 'react-router';
import { ApiError, apiClient } from '../../api/api-client';
import { navigateFullPage, reloadPage } from '../../api/page-location';
import { setTokens } from '../../api/token-store';
import { AuthPageFrame, INVITE_FOOTER } from '../auth-page-frame';
import { useAuth } from '../auth-provider';
import { InviteHeader, failureMessage } from '../invite-header';

interface PendingInvite {
  workspace_name: string;
  expired: boolean;
}

type PageState =
  | { kind: 'loading' }
  | { kind: 'error'; message: string }
  | { kind: 'ready' | 'expired'; invite: PendingInvite; failure?: string }
  | { kind: 'accepting' | 'accepted' | 'creating' };

/** After joining, the page waits this long before opening the dashboard. */
const DASHBOARD_DELAY_MS = 1200;

export function InvitePendingPage() {
  const { accessToken, logout } = useAuth();
  const navigate = useNavigate();
  const [state, setState] = useState<PageState>({ kind: 'loading' });
  const [resendRequested, setResendRequested] = useState(false);

  useEffect(() => {
    if (!accessToken) return;
    let stale = false;
    apiClient.get<{ data: PendingInvite }>('/team/invites/mine').then(
      (answer) => {
        if (!stale) setState({ kind: answer.data.expired ? 'expired' : 'ready', invite: answer.data });
      },
      (error: unknown) => {
        if (stale) return;
        if (error instanceof ApiError && error.code === 'MEMBER_NOT_FOUND') navigate('/', { replace: true });
        else setState({ kind: 'error', message: 'Could not load your invite. Please try again.' });
      },
    );
    return () => {
      stale = true;
    };
    // Loaded once per visit; the sign-out below leaves the page.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (state.kind !== 'accepted') return;
    const timer = setTimeout(() => navigateFullPage('/'), DASHBOARD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [state.kind]);

  if (!accessToken) return <Navigate to="/login" replace />;

  const accept = async (invite: PendingInvite) => {
    setState({ kind: 'accepting' });
    try {
      await apiClient.post('/team/invites/accept-mine', {}, { silent: true });
      setState({ kind: 'accepted' });
    } catch (error) {
      setState({ kind: 'ready', invite, failure: failureMessage(error, 'Failed to accept the invite.') });
    }
  };

  const startOwnWorkspace = async (invite: PendingInvite, from: 'ready' | 'expired') => {
    setState({ kind: 'creating' });
    try {
      const answer = await apiClient.post<{ access_token: string; refresh_token: string }>('/workspaces/start-own', {}, { silent: true });
      setTokens(answer.access_token, answer.refresh_token);
      navigateFullPage('/');
    } catch (error) {
      setState({ kind: from, invite, failure: failureMessage(error, 'Failed to create your workspace.') });
    }
  };

  const requestResend = async () => {
    try {
      await apiClient.post('/team/invites/request-resend', {}, { silent: true });
    } catch {
      // The confirmation is shown either way; the admins can also be asked directly.
    }
    setResendRequested(true);
  };

  const busy = state.kind === 'accepting' || state.kind === 'accepted' || state.kind === 'creating';

  return (
    <AuthPageFrame footer={INVITE_FOOTER}>
      {renderState()}
      {!busy && (
        <button type="button" className="auth-link-button" onClick={() => void logout()}>
          Sign in with a different account
        </button>
      )}
    </AuthPageFrame>
  );

  function renderState() {
    switch (state.kind) {
      case 'loading':
        return <p className="auth-muted">Checking your invite…</p>;
      case 'error':
        return (
          <>
            <h1>Something went wrong</h1>
            <p className="auth-error">{state.message}</p>
            <button type="button" className="auth-button" onClick={reloadPage}>
              Try again
            </button>
          </>
        );
      case 'accepting':
        return <p className="auth-muted">Joining workspace…</p>;
      case 'accepted':
        return (
          <>
            <h1 className="auth-success">You're in!</h1>
            <p className="auth-muted">Taking you to your dashboard…</p>
          </>
        );
      case 'creating':
        return <p className="auth-muted">Setting up your workspace…</p>;
      case 'ready':
        return (
          <>
            <InviteHeader workspaceName={state.invite.workspace_name} />
            <p>Your account is ready — accept the invite to enter the workspace.</p>
            <Failure text={state.failure} />
            <button type="button" className="auth-button" onClick={() => void accept(state.invite)}>
              Accept and join
            </button>
            <p className="auth-muted">
              Not your team? You can ignore the invite and{' '}
              <button type="button" className="auth-link-button" onClick={() => void startOwnWorkspace(state.invite, 'ready')}>
                start your own workspace
              </button>{' '}
              instead — it stays available to accept later.
            </p>
          </>
        );
      case 'expired':
        return (
          <>
            <h1>Invite expired</h1>
            <p>
              Your invite to <strong>{state.invite.workspace_name}</strong> has expired. You can ask its admins for a new
              one — or skip it and start your own workspace.
            </p>
            <Failure text={state.failure} />
            {resendRequested ? (
              <p className="auth-success">
                Done — the admins of {state.invite.workspace_name} have been asked to send you a fresh invite. You can
                close this page, or start your own workspace meanwhile.
              </p>
            ) : (
              <button type="button" className="auth-button-secondary" onClick={() => void requestResend()}>
                Request a new invite
              </button>
            )}
            <button type="button" className="auth-button" onClick={() => void startOwnWorkspace(state.invite, 'expired')}>
              Start your own workspace
            </button>
            <p className="auth-muted">
              An invite to your email doesn't obligate you to join — starting your own workspace is free, and this
              invite is simply left alone.
            </p>
          </>
        );
    }
  }
}

function Failure({ text }: { text: string | undefined }) {
  return text ? (
    <p className="auth-error" role="alert">
      {text}
    </p>
  ) : null;
}
