import { useState, type FormEvent } from 'react';
import { ApiError } from '../../api/api-error';
import { useAuth } from '../auth-provider';
import type { LoginTranslate } from './login-texts';

/** An authenticator code ("123456") or a recovery code ("k3f9q-2mz7w"), as typed: spaces dropped, lower case. */
export function secondFactorInput(typed: string): string {
  return typed.toLowerCase().replace(/[^a-z0-9-]/g, '').slice(0, 11);
}

export function isSecondFactorComplete(code: string): boolean {
  return /^\d{6}$/.test(code) || /^[a-z0-9]{5}-[a-z0-9]{5}$/.test(code);
}

type SecondFactorFormProps = {
  t: LoginTranslate;
  mfaToken: string;
  onSignedIn(): void;
};

/** The sign-in's second step: tokens are issued only once the authenticator or a recovery code checks out. */
export function SecondFactorForm({ t, mfaToken, onSignedIn }: SecondFactorFormProps) {
  const { verifySecondFactor } = useAuth();
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<'mfa_invalid' | 'mfa_expired' | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!isSecondFactorComplete(code)) return;
    setBusy(true);
    setError(null);
    try {
      await verifySecondFactor(mfaToken, code);
      onSignedIn();
    } catch (failure) {
      const wrongCode = failure instanceof ApiError && failure.code === 'INVALID_MFA_CODE';
      setError(wrongCode ? 'mfa_invalid' : 'mfa_expired');
      setCode('');
      setBusy(false);
    }
  };

  return (
    <form onSubmit={(event) => void submit(event)} style={{ display: 'flex', flexDirection: 'column', gap: '0.5rem' }}>
      <h1>{t('mfaTitle')}</h1>
      <p className="auth-muted">{t('mfaSub')}</p>
      {error && (
        <p className="auth-error" role="alert">
          {t(error)}
        </p>
      )}
      <input
        className="auth-input auth-code-input"
        name="mfa-code"
        autoComplete="one-time-code"
        aria-label={t('mfaCodeLabel')}
        placeholder="000000"
        autoFocus
        value={code}
        onChange={(event) => setCode(secondFactorInput(event.target.value))}
      />
      <button type="submit" className="auth-button" disabled={busy || !isSecondFactorComplete(code)}>
        {busy ? t('verifying') : t('mfaVerify')}
      </button>
    </form>
  );
}
