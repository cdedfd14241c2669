// Sign-in with an e-mailed code: the e-mail step sends the code, the code step verifies it.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { apiClient } from '../../api/api-client';
import type { SignInAnswer } from '../sign-in-answer';
import { CODE_LENGTH, formatLoginCode, loginCodeDigits } from './code-entry';
import type { LoginTextKey, LoginTranslate } from './login-texts';

/** The code field gets focus this long after the code step appears. */
const CODE_FOCUS_DELAY_MS = 100;

interface EmailCodeFormProps {
  t: LoginTranslate;
  /** Reports a failure of this form (null clears it); the page shows it. */
  onError(key: LoginTextKey | null): void;
  /** Receives the sign-in answer of a verified code. */
  onSignedIn(answer: SignInAnswer): Promise<void>;
}

export function EmailCodeForm({ t, onError, onSignedIn }: EmailCodeFormProps) {
  const [step, setStep] = useState<'email' | 'code'>('email');
  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);
  const codeField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (step !== 'code') return;
    const timer = setTimeout(() => codeField.current?.focus(), CODE_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [step]);

  const sendCode = async (event: FormEvent) => {
    event.preventDefault();
    setBusy(true);
    onError(null);
    try {
      await apiClient.post('/auth/magic-link/request', { email });
      setStep('code');
    } catch {
      onError('send_failed');
    } finally {
      setBusy(false);
    }
  };

  const verify = async (event: FormEvent) => {
    event.preventDefault();
    if (loginCodeDigits(code).length !== CODE_LENGTH) return;
    setBusy(true);
    onError(null);
    let answer: SignInAnswer;
    try {
      answer = await apiClient.post<SignInAnswer>('/auth/verify-code', { email, code: loginCodeDigits(code) });
    } catch {
      setBusy(false);
      onError('code_invalid');
      setCode('');
      codeField.current?.focus();
      return;
    }
    await onSignedIn(answer);
    setBusy(false);
  };

  const useDifferentEmail = () => {
    setStep('email');
    setCode('');
    onError(null);
  };

  if (step === 'email') {
    return (
      <form onSubmit={(event) => void sendCode(event)} style={{ display: 'flex', flexDirection: 'column', gap: '0.5rem' }}>
        <input
          className="auth-input"
          type="email"
          name="email"
          autoComplete="email"
          aria-label="Email"
          required
          placeholder={t('emailPlaceholder')}
          value={email}
          onChange={(event) => setEmail(event.target.value)}
        />
        <button type="submit" className="auth-button" disabled={busy}>
          {busy ? t('sending') : t('sendCode')}
        </button>
      </form>
    );
  }

  return (
    <form onSubmit={(event) => void verify(event)} style={{ display: 'flex', flexDirection: 'column', gap: '0.5rem' }}>
      <p className="auth-muted">
        {t('codeSentTo')} <strong>{email}</strong>
      </p>
      <input
        ref={codeField}
        className="auth-input auth-code-input"
        name="code"
        inputMode="numeric"
        autoComplete="one-time-code"
        aria-label="Code"
        placeholder="000 000"
        value={code}
        onChange={(event) => setCode(formatLoginCode(event.target.value))}
      />
      <button type="submit" className="auth-button" disabled={busy || loginCodeDigits(code).length !== CODE_LENGTH}>
        {busy ? t('verifying') : t('logIn')}
      </button>
      <button type="button" className="auth-link-button" onClick={useDifferentEmail}>
        {t('useDifferentEmail')}
      </button>
    </form>
  );
}
