// What the sign-in page does once on arrival: wakes the server, keeps the sign-up plan and campaign, and
// completes the sign-ins that arrive by address (development shortcut, web hand-off, magic link).
import { useEffect, useRef } from 'react';
import { apiClient } from '../../api/api-client';
import { SERVER_ORIGIN } from '../../config';
import { buildVersion } from '../../version/build-version';
import type { LoginResult, SignInAnswer } from '../sign-in-answer';
import type { LoginTextKey } from './login-texts';

const SIGNUP_PLAN_KEY = 'zobrin_signup_plan';
const SIGNUP_UTM_KEY = 'zobrin_signup_utm';
const AUTH_PROVIDER_KEY = 'zobrin_auth_provider';
const PENDING_INTENT_KEY = 'zobrin_pending_intent';
const UTM_KEYS = ['utm_source', 'utm_medium', 'utm_campaign', 'utm_content'];
const MAX_INTENT_LENGTH = 200;

/** Development builds accept a token pair in the address; other builds ignore it. */
export function hasDevShortcut(query: URLSearchParams): boolean {
  return buildVersion === 'dev' && query.has('dev_token') && query.has('dev_refresh');
}

function rememberSignupSource(query: URLSearchParams): void {
  const plan = query.get('plan');
  if (plan) localStorage.setItem(SIGNUP_PLAN_KEY, plan);
  const utm = Object.fromEntries(UTM_KEYS.filter((key) => query.has(key)).map((key) => [key, query.get(key)]));
  if (Object.keys(utm).length > 0) localStorage.setItem(SIGNUP_UTM_KEY, JSON.stringify(utm));
}

/** The work intent carried in the address's hash ("#intent=…" or "…&intent=…"), cut to 200 characters. */
export function intentFromHash(hash: string): string | null {
  const match = /[#&]intent=([^&]*)/.exec(hash);
  if (!match) return null;
  try {
    return decodeURIComponent(match[1].replace(/\+/g, ' ')).slice(0, MAX_INTENT_LENGTH);
  } catch {
    return null;
  }
}

interface ArrivalHandlers {
  login(answer: SignInAnswer): Promise<LoginResult>;
  /** Goes on to where the sign-in was heading, or to the workspace chooser. */
  proceed(result: LoginResult, options?: { replace?: boolean }): void;
  onError(key: LoginTextKey): void;
}

export function useSignInArrival(query: URLSearchParams, hash: string, handlers: ArrivalHandlers): void {
  const started = useRef(false);
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const { login, proceed, onError } = latest.current;

    // The answer is not needed; the request wakes a sleeping server before the user submits anything.
    fetch(`${SERVER_ORIGIN}/health`).catch(() => undefined);
    rememberSignupSource(query);

    if (hasDevShortcut(query)) {
      const answer = {
        access_token: query.get('dev_token') ?? '',
        refresh_token: query.get('dev_refresh') ?? '',
        expires_in: 3600,
        actor_id: '',
        workspace_id: '',
      };
      void login(answer).then((result) => proceed(result));
    }

    const handoff = query.get('handoff');
    if (handoff) {
      void (async () => {
        try {
          const answer = await apiClient.post<SignInAnswer>('/auth/web/exchange', { code: handoff }, { silent: true });
          const intent = intentFromHash(hash);
          if (intent) sessionStorage.setItem(PENDING_INTENT_KEY, intent);
          localStorage.setItem(AUTH_PROVIDER_KEY, 'google');
          proceed(await login(answer), { replace: true });
        } catch {
          onError('magic_invalid');
        }
      })();
    }

    const magicToken = query.get('magic_token');
    if (magicToken) {
      void (async () => {
        try {
          const answer = await apiClient.post<SignInAnswer>('/auth/magic-link/verify', { token: magicToken }, { silent: true });
          proceed(await login(answer));
        } catch {
          onError('magic_invalid');
        }
      })();
    }
  }, [query, hash]);
}
