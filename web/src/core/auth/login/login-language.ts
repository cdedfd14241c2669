// The sign-in page's own language: one of four codes, remembered in the language cookie and local storage.
import { useCallback, useEffect, useState } from 'react';
import { PRODUCT_SITE } from '../../config';
import { LANGUAGE_CODES, LANGUAGE_STORAGE_KEY, storedLanguage, type LanguageCode } from '../../i18n/languages';

const COOKIE_MAX_AGE_SECONDS = 31536000;

function isLanguageCode(value: string | null): value is LanguageCode {
  return (LANGUAGE_CODES as readonly string[]).includes(value ?? '');
}

/** The stored choice when it is exactly one of the four codes. */
export function storedLoginLanguage(): LanguageCode | null {
  const stored = storedLanguage();
  return isLanguageCode(stored) ? stored : null;
}

/** The browser's language mapped onto the four codes; anything unknown gives English. */
export function browserLoginLanguage(tag: string = navigator.language): LanguageCode {
  const lower = tag.toLowerCase();
  if (lower.startsWith('es')) return 'es';
  if (lower.startsWith('pt')) return 'pt-BR';
  if (lower.startsWith('de')) return 'de';
  return 'en';
}

// The cookie is shared with the product's other sites when this page is served under the product's domain
// (app.example.com next to example.com); on any other host (localhost, the shell) it stays host-only.
function cookieDomainAttribute(hostname: string = window.location.hostname): string {
  const productHost = new URL(PRODUCT_SITE).hostname.replace(/^www\./, '');
  return hostname === productHost || hostname.endsWith(`.${productHost}`) ? `; domain=${productHost}` : '';
}

/** Remembers the sign-in page's language in the cookie and in local storage. */
export function storeLoginLanguage(code: LanguageCode): void {
  document.cookie =
    `${LANGUAGE_STORAGE_KEY}=${encodeURIComponent(code)}; path=/; max-age=${COOKIE_MAX_AGE_SECONDS}; SameSite=Lax` +
    cookieDomainAttribute();
  localStorage.setItem(LANGUAGE_STORAGE_KEY, code);
}

/**
 * The sign-in page's language: the stored choice when valid, else the browser's. A first visit stores the
 * chosen code; `change` (the switcher) stores the new one.
 */
export function useLoginLanguage(): [LanguageCode, (code: LanguageCode) => void] {
  const [language, setLanguage] = useState<LanguageCode>(() => storedLoginLanguage() ?? browserLoginLanguage());
  useEffect(() => {
    if (!storedLoginLanguage()) storeLoginLanguage(language);
    // Only the language chosen at mount is stored here; later choices are stored by `change`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  const change = useCallback((code: LanguageCode) => {
    setLanguage(code);
    storeLoginLanguage(code);
  }, []);
  return [language, change];
}
