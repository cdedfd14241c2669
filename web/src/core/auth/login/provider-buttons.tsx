// Sign-in through an identity provider. In a browser the whole page goes to the provider; inside the desktop
// shell the sign-in runs in the system browser instead and comes back by deep link.
import { useEffect, useRef, useState } from 'react';
import { apiClient } from '../../api/api-client';
import { navigateFullPage } from '../../api/page-location';
import { isDesktop, openDesktopAuthInBrowser } from '../../desktop/desktop-bridge';
import { storeOAuthReturnPath } from '../return-path';
import type { LoginTranslate } from './login-texts';

export type IdentityProvider = 'google' | 'github' | 'microsoft';

const PROVIDERS: ReadonlyArray<[IdentityProvider, string]> = [
  ['google', 'Google'],
  ['github', 'GitHub'],
  ['microsoft', 'Microsoft'],
];

/** How long a provider button stays busy after handing the sign-in to the system browser. */
const DESKTOP_BUSY_MS = 3000;

export function ProviderButtons({ t, redirect }: { t: LoginTranslate; redirect: string }) {
  const [busy, setBusy] = useState<IdentityProvider | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const start = async (provider: IdentityProvider) => {
    setBusy(provider);
    if (isDesktop()) {
      void openDesktopAuthInBrowser();
      timer.current = setTimeout(() => setBusy(null), DESKTOP_BUSY_MS);
      return;
    }
    storeOAuthReturnPath(redirect);
    try {
      // Loud, unlike other reads: the user just clicked and must learn why nothing opens (for example a server
      // where this provider is not configured).
      const answer = await apiClient.get<{ url: string }>(`/auth/${provider}`, { silent: false });
      navigateFullPage(answer.url);
    } catch {
      setBusy(null);
    }
  };

  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: '0.5rem' }}>
      {PROVIDERS.map(([provider, name]) => (
        <button
          key={provider}
          type="button"
          className="auth-button-secondary"
          disabled={busy !== null}
          onClick={() => void start(provider)}
        >
          {busy === provider ? t('redirecting') : t('signInWith', { provider: name })}
        </button>
      ))}
    </div>
  );
}
