// Invitation by link (/accept-invite?token=…): shows the invitation and joins its workspace.
import { useEffect, useRef, useState } from 'react';
import { useLocation, useNavigate, useSearchParams } from 'react-router';
import { ApiError, apiClient } from '../../api/api-client';
import { AuthPageFrame, INVITE_FOOTER } from '../auth-page-frame';
import { useAuth } from '../auth-provider';
import { InviteHeader, failureMessage } from '../invite-header';

interface InviteInfo {
  workspace_name: string;
  invitee_name: string;
  session_disclosure?: { detail: string } | null;
}

type PageState =
  | { kind: 'loading' }
  | { kind: 'error'; message: string }
  | { kind: 'expired' }
  | { kind: 'ready' | 'accepting' | 'accepted'; info: InviteInfo; failure?: string };

/** After joining, the page waits this long before switching to the new workspace. */
const SWITCH_DELAY_MS = 1500;

function loadFailureState(error: unknown): PageState {
  if (error instanceof ApiError && error.code === 'BAD_REQUEST' && error.message.toLowerCase().includes('expired')) {
    return { kind: 'expired' };
  }
  if (error instanceof ApiError && error.code === 'NOT_FOUND') {
    return { kind: 'error', message: 'This invite link is invalid or has already been used.' };
  }
  return { kind: 'error', message: 'Failed to load invite details. Please try again.' };
}

export function AcceptInvitePage() {
  const [query] = useSearchParams();
  const location = useLocation();
  const navigate = useNavigate();
  const { accessToken, switchWorkspace } = useAuth();
  const token = query.get('token');
  const [state, setState] = useState<PageState>(() =>
    token ? { kind: 'loading' } : { kind: 'error', message: 'No invite token found in this link.' },
  );
  const switchTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(switchTimer.current), []);

  useEffect(() => {
    if (!token) return;
    let stale = false;
    apiClient
      .get<{ data: InviteInfo }>(`/team/invites/info?token=${encodeURIComponent(token)}`)
      .then(
        (answer) => !stale && setState({ kind: 'ready', info: answer.data }),
        (error: unknown) => !stale && setState(loadFailureState(error)),
      );
    return () => {
      stale = true;
    };
  }, [token]);

  const accept = async (info: InviteInfo) => {
    setState({ kind: 'accepting', info });
    try {
      const answer = await apiClient.post<{ data: { workspace_id: string } }>('/team/invites/accept', { token }, { silent: true });
      setState({ kind: 'accepted', info });
      switchTimer.current = setTimeout(() => {
        void switchWorkspace(answer.data.workspace_id)
          .catch(() => undefined)
          .then(() => navigate('/'));
      }, SWITCH_DELAY_MS);
    } catch (error) {
      setState({ kind: 'ready', info, failure: failureMessage(error, 'Failed to accept invite.') });
    }
  };

  return <AuthPageFrame footer={INVITE_FOOTER}>{renderState()}</AuthPageFrame>;

  function renderState() {
    switch (state.kind) {
      case 'loading':
        return <p className="auth-muted">Loading invite…</p>;
      case 'error':
        return (
          <>
            <h1>Invalid invite</h1>
            <p className="auth-error">{state.message}</p>
            <button type="button" className="auth-button" onClick={() => navigate('/')}>
              Go to Zobrin
            </button>
          </>
        );
      case 'expired':
        return (
          <>
            <h1>Invite expired</h1>
            <p className="auth-muted">This invite link has expired. Ask the workspace owner to send a new invite.</p>
          </>
        );
      case 'accepted':
        return (
          <>
            <h1 className="auth-success">You're in!</h1>
            <p className="auth-muted">Redirecting to your dashboard…</p>
          </>
        );
      case 'ready':
      case 'accepting':
        return accessToken
          ? renderInvite(state.info, state.kind === 'accepting', state.failure)
          : renderSignInNeeded(state.info);
    }
  }

  function renderSignInNeeded(info: InviteInfo) {
    return (
      <>
        <InviteHeader workspaceName={info.workspace_name} />
        <p>Sign in to your Zobrin account to accept this invite.</p>
        <button
          type="button"
          className="auth-button"
          onClick={() => navigate(`/login?redirect=${encodeURIComponent(location.pathname + location.search)}`)}
        >
          Sign in to accept
        </button>
      </>
    );
  }

  function renderInvite(info: InviteInfo, accepting: boolean, failure: string | undefined) {
    return (
      <>
        <InviteHeader workspaceName={info.workspace_name} />
        {info.session_disclosure && (
          <div className="auth-notice">
            <h2 style={{ fontSize: '0.9375rem' }}>Before you join</h2>
            <p className="auth-muted">{info.session_disclosure.detail}</p>
          </div>
        )}
        <p>
          Hi <strong>{info.invitee_name}</strong> — click below to join the workspace.
        </p>
        {failure && (
          <p className="auth-error" role="alert">
            {failure}
          </p>
        )}
        <button type="button" className="auth-button" disabled={accepting} onClick={() => void accept(info)}>
          {accepting ? 'Joining workspace…' : 'Accept and join'}
        </button>
      </>
    );
  }
}
