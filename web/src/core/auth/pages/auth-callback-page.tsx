// Return point of the identity providers (/auth/callback): completes a sign-in, or the linking of an account
// as a connector.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { ApiError, apiRequest } from '../../api/api-client';
import { AuthPageFrame } from '../auth-page-frame';
import { useAuth } from '../auth-provider';
import { useLoginLanguage } from '../login/login-language';
import { loginTexts } from '../login/login-texts';
import { SecondFactorForm } from '../login/second-factor-form';
import { readOAuthState } from '../oauth-state';
import { takeOAuthReturnPath } from '../return-path';
import type { SignInAnswer, WorkspaceEntry } from '../sign-in-answer';
import { WorkspaceChooser } from '../workspace-chooser';

type CallbackAnswer = SignInAnswer | { linked: true; provider_email?: string };

function withQuery(path: string, name: string, value: string): string {
  return `${path}${path.includes('?') ? '&' : '?'}${name}=${encodeURIComponent(value)}`;
}

function isLinkedAnswer(answer: CallbackAnswer): answer is { linked: true; provider_email?: string } {
  return (answer as { linked?: unknown }).linked === true;
}

export function AuthCallbackPage() {
  const [query] = useSearchParams();
  const navigate = useNavigate();
  const { login } = useAuth();
  const [selection, setSelection] = useState<{ token: string; workspaces: WorkspaceEntry[] } | null>(null);
  const [secondFactor, setSecondFactor] = useState<{ mfaToken: string; returnPath: string } | null>(null);
  const [language] = useLoginLanguage();
  const t = useMemo(() => loginTexts(language), [language]);
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const code = query.get('code');
    const state = query.get('state');
    if (!code || !state) {
      navigate('/login?error=missing_params', { replace: true });
      return;
    }
    const { provider, intent } = readOAuthState(state);
    const returnPath = takeOAuthReturnPath();

    void (async () => {
      try {
        const answer = await apiRequest<CallbackAnswer>(`/auth/${encodeURIComponent(provider)}/callback`, {
          method: 'POST',
          body: JSON.stringify({ code, state, device_type: 'web' }),
        });
        if (isLinkedAnswer(answer)) {
          navigate(withQuery(returnPath, 'linked', answer.provider_email ?? ''), { replace: true });
          return;
        }
        localStorage.setItem('zobrin_auth_provider', provider);
        const result = await login(answer);
        if (result.type === 'select_workspace') setSelection({ token: result.selectionToken, workspaces: result.workspaces });
        else if (result.type === 'second_factor') setSecondFactor({ mfaToken: result.mfaToken, returnPath });
        else navigate(returnPath, { replace: true });
      } catch (error) {
        if (intent === 'connector') {
          const message = (error instanceof ApiError && error.message) || 'Could not connect that account';
          navigate(withQuery(returnPath, 'link_error', message), { replace: true });
        } else {
          navigate('/login?error=auth_failed', { replace: true });
        }
      }
    })();
  }, [query, navigate, login]);

  return (
    <AuthPageFrame>
      {secondFactor ? (
        <SecondFactorForm t={t} mfaToken={secondFactor.mfaToken} onSignedIn={() => navigate(secondFactor.returnPath, { replace: true })} />
      ) : selection ? (
        <WorkspaceChooser selectionToken={selection.token} workspaces={selection.workspaces} />
      ) : (
        <p className="auth-muted">Signing you in...</p>
      )}
    </AuthPageFrame>
  );
}
