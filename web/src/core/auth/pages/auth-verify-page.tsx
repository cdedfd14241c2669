// Magic-link verification (/auth/verify?token=…).
import { useEffect, useMemo, useRef, useState } from 'react';
import { Link, useNavigate, useSearchParams } from 'react-router';
import { apiClient } from '../../api/api-client';
import { AuthPageFrame } from '../auth-page-frame';
import { useAuth } from '../auth-provider';
import { useLoginLanguage } from '../login/login-language';
import { loginTexts } from '../login/login-texts';
import { SecondFactorForm } from '../login/second-factor-form';
import type { SignInAnswer } from '../sign-in-answer';

export function AuthVerifyPage() {
  const [query] = useSearchParams();
  const navigate = useNavigate();
  const { login } = useAuth();
  const token = query.get('token');
  const [failure, setFailure] = useState<string | null>(token ? null : 'Missing token');
  const [mfaToken, setMfaToken] = useState<string | null>(null);
  const [language] = useLoginLanguage();
  const t = useMemo(() => loginTexts(language), [language]);
  const started = useRef(false);

  useEffect(() => {
    if (!token || started.current) return;
    started.current = true;
    void (async () => {
      try {
        const answer = await apiClient.post<SignInAnswer>('/auth/magic-link/verify', { token }, { silent: true });
        const result = await login(answer);
        if (result.type === 'second_factor') setMfaToken(result.mfaToken);
        else navigate('/', { replace: true });
      } catch (error) {
        setFailure((error instanceof Error && error.message) || 'Verification failed');
      }
    })();
  }, [token, login, navigate]);

  if (mfaToken) {
    return (
      <AuthPageFrame>
        <SecondFactorForm t={t} mfaToken={mfaToken} onSignedIn={() => navigate('/', { replace: true })} />
      </AuthPageFrame>
    );
  }

  return (
    <AuthPageFrame>
      {failure === null ? (
        <>
          <h1>Verifying...</h1>
          <p className="auth-muted">Signing you in with your magic link.</p>
        </>
      ) : (
        <>
          <h1>Link invalid</h1>
          <p className="auth-error">{failure}</p>
          <Link to="/login">Back to login</Link>
        </>
      )}
    </AuthPageFrame>
  );
}
