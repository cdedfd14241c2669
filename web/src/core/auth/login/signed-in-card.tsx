import { useState } from 'react';
import { useAuth } from '../auth-provider';
import type { LoginTranslate } from './login-texts';

/** Shown on the sign-in page to someone who is already signed in. */
export function SignedInCard({ t, onContinue }: { t: LoginTranslate; onContinue(): void }) {
  const { user, logout } = useAuth();
  const [signingOut, setSigningOut] = useState(false);

  const signOut = async () => {
    setSigningOut(true);
    try {
      await logout();
    } finally {
      setSigningOut(false);
    }
  };

  return (
    <>
      <h1>{t('signedInTitle')}</h1>
      <p className="auth-muted">{t('signedInAs')}</p>
      <div>
        <p style={{ fontWeight: 600 }}>{user?.display_name}</p>
        <p className="auth-muted">{user?.email}</p>
      </div>
      <button type="button" className="auth-button" onClick={onContinue}>
        {t('continueCta')}
      </button>
      <button type="button" className="auth-button-secondary" disabled={signingOut} onClick={() => void signOut()}>
        {signingOut ? t('signingOut') : t('signOutAndSwitch')}
      </button>
    </>
  );
}
