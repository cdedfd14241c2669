// The sign-in page (/login): e-mailed code, identity providers, and the sign-ins that arrive by address.
import { useCallback, useMemo, useState } from 'react';
import { useLocation, useNavigate, useSearchParams } from 'react-router';
import { PRODUCT_SITE } from '../../config';
import { AuthPageFrame } from '../auth-page-frame';
import { useAuth } from '../auth-provider';
import { EmailCodeForm } from '../login/email-code-form';
import { LanguageSwitcher } from '../login/language-switcher';
import { useLoginLanguage } from '../login/login-language';
import { loginTexts, type LoginTextKey, type LoginTranslate } from '../login/login-texts';
import { ProviderButtons } from '../login/provider-buttons';
import { SignedInCard } from '../login/signed-in-card';
import { hasDevShortcut, useSignInArrival } from '../login/use-sign-in-arrival';
import { safeReturnPath } from '../return-path';
import { SecondFactorForm } from '../login/second-factor-form';
import type { LoginResult, SignInAnswer, WorkspaceEntry } from '../sign-in-answer';
import { WorkspaceChooser } from '../workspace-chooser';

function Brand({ t }: { t: LoginTranslate }) {
  return (
    <header className="auth-brand">
      <a href={PRODUCT_SITE} aria-label="Zobrin">
        <img src="/favicon.svg" alt="" width={48} height={48} />
      </a>
      <span className="auth-wordmark">Zobrin</span>
      <p className="auth-muted">{t('tagline')}</p>
    </header>
  );
}

function LegalLine({ t }: { t: LoginTranslate }) {
  return (
    <p className="auth-muted" style={{ fontSize: '0.75rem' }}>
      {t('legalPre')}
      <a href={`${PRODUCT_SITE}/terms`}>{t('terms')}</a>
      {t('legalMid')}
      <a href={`${PRODUCT_SITE}/privacy`}>{t('privacy')}</a>
      {t('legalPost')}
    </p>
  );
}

export function LoginPage() {
  const [query] = useSearchParams();
  const { hash } = useLocation();
  const navigate = useNavigate();
  const { accessToken, login } = useAuth();
  const [language, setLanguage] = useLoginLanguage();
  const t = useMemo(() => loginTexts(language), [language]);
  const [error, setError] = useState<LoginTextKey | null>(null);
  const [selection, setSelection] = useState<{ token: string; workspaces: WorkspaceEntry[] } | null>(null);
  const [mfaToken, setMfaToken] = useState<string | null>(null);

  const redirect = safeReturnPath(query.get('redirect') ?? '/');

  const proceed = useCallback(
    (result: LoginResult, options: { replace?: boolean } = {}) => {
      // An account in several workspaces must choose one before it is signed in.
      if (result.type === 'select_workspace') setSelection({ token: result.selectionToken, workspaces: result.workspaces });
      else if (result.type === 'second_factor') setMfaToken(result.mfaToken);
      else navigate(redirect, options);
    },
    [navigate, redirect],
  );

  useSignInArrival(query, hash, { login, proceed, onError: setError });

  const signInByCode = async (answer: SignInAnswer) => proceed(await login(answer));

  const arrivingSignIn = query.has('magic_token') || query.has('handoff') || hasDevShortcut(query);

  let card;
  if (mfaToken) {
    card = <SecondFactorForm t={t} mfaToken={mfaToken} onSignedIn={() => navigate(redirect, { replace: true })} />;
  } else if (selection) {
    card = <WorkspaceChooser selectionToken={selection.token} workspaces={selection.workspaces} />;
  } else if (accessToken && !arrivingSignIn) {
    card = <SignedInCard t={t} onContinue={() => navigate(redirect, { replace: true })} />;
  } else {
    card = (
      <>
        <h1>{t('cardTitle')}</h1>
        <p className="auth-muted">{t('cardSub')}</p>
        {query.has('error') && (
          <p className="auth-error" role="alert">
            {t('authFailed')}
          </p>
        )}
        {error && (
          <p className="auth-error" role="alert">
            {t(error)}
          </p>
        )}
        <ProviderButtons t={t} redirect={redirect} />
        <div className="auth-divider">{t('or')}</div>
        <EmailCodeForm t={t} onError={setError} onSignedIn={signInByCode} />
        <LegalLine t={t} />
      </>
    );
  }

  return (
    <AuthPageFrame lang={language} above={<Brand t={t} />}>
      <LanguageSwitcher value={language} onChange={setLanguage} />
      {card}
    </AuthPageFrame>
  );
}
