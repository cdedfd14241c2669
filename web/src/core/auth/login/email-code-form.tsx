// Sign-in with an e-mailed code: the e-mail step sends the code, the code step verifies it and can send a new
// one after a short wait. The page shows each failure once, so these calls are silent (no error toast).
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { ApiError, apiClient } from '../../api/api-client';
import type { SignInAnswer } from '../sign-in-answer';
import { useSecondsUntil } from '../use-seconds-until';
import { CODE_LENGTH, formatLoginCode, loginCodeDigits } from './code-entry';
import type { LoginTextKey, LoginTranslate } from './login-texts';

/** The code field gets focus this long after the code step appears. */
const CODE_FOCUS_DELAY_MS = 100;
/** A new code can be asked for this long after the last one was sent. */
export const RESEND_COOLDOWN_MS = 30_000;
/** The longest e-mail address the server takes. */
const EMAIL_MAX_LENGTH = 320;
// Codes the server gives when it refuses more attempts for now (a locked code or a requester over its limit).
const LOCKOUT_CODES = new Set(['RATE_LIMITED', 'CODE_LOCKED', 'TOO_MANY_ATTEMPTS']);

/** A refusal of more attempts: a lockout code, or (as the contract tells expiry) a BAD_REQUEST saying "too many". */
function isLockout(error: unknown): boolean {
  if (!(error instanceof ApiError)) return false;
  if (error.status === 429 || LOCKOUT_CODES.has(error.code)) return true;
  return error.code === 'BAD_REQUEST' && /too many/i.test(error.message);
}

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
  const [resentNotice, setResentNotice] = useState(false);
  const [resendAllowedAt, setResendAllowedAt] = useState<number | null>(null);
  const resendWait = useSecondsUntil(resendAllowedAt);
  const codeField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (step !== 'code') return;
    const timer = setTimeout(() => codeField.current?.focus(), CODE_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [step]);

  // Asks the server to mail a code; true when it was sent. A failure is reported to the page.
  const requestCode = async (): Promise<boolean> => {
    setBusy(true);
    onError(null);
    setResentNotice(false);
    try {
      await apiClient.post('/auth/magic-link/request', { email }, { silent: true });
      setResendAllowedAt(Date.now() + RESEND_COOLDOWN_MS);
      return true;
    } catch (error) {
      onError(isLockout(error) ? 'send_rate_limited' : 'send_failed');
      return false;
    } finally {
      setBusy(false);
    }
  };

  const sendCode = async (event: FormEvent) => {
    event.preventDefault();
    if (await requestCode()) setStep('code');
  };

  const verify = async (event: FormEvent) => {
    event.preventDefault();
    if (loginCodeDigits(code).length !== CODE_LENGTH) return;
    setBusy(true);
    onError(null);
    let answer: SignInAnswer;
    try {
      answer = await apiClient.post<SignInAnswer>('/auth/verify-code', { email, code: loginCodeDigits(code) }, { silent: true });
    } catch (error) {
      setBusy(false);
      setResentNotice(false);
      onError(isLockout(error) ? 'code_locked' : 'code_invalid');
      setCode('');
      codeField.current?.focus();
      return;
    }
    await onSignedIn(answer);
    setBusy(false);
  };

  const resendCode = async () => {
    if (!(await requestCode())) return;
    setCode('');
    setResentNotice(true);
    codeField.current?.focus();
  };

  const useDifferentEmail = () => {
    setStep('email');
    setCode('');
    setResentNotice(false);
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
          maxLength={EMAIL_MAX_LENGTH}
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
      {resentNotice && (
        <p className="auth-muted" role="status">
          {t('codeResent')}
        </p>
      )}
      <button type="button" className="auth-button-secondary" disabled={busy || resendWait !== 0} onClick={() => void resendCode()}>
        {resendWait ? t('resendCodeIn', { seconds: String(resendWait) }) : t('resendCode')}
      </button>
      <button type="button" className="auth-link-button" onClick={useDifferentEmail}>
        {t('useDifferentEmail')}
      </button>
    </form>
  );
}
