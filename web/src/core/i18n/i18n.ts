import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { en } from './locales/en';
import { es } from './locales/es';
import { chooseLanguage, storedLanguage } from './languages';

// Application tables exist for English and Spanish; every other code falls back to English.
export const i18n = i18next.createInstance();

void i18n.use(initReactI18next).init({
  resources: { en: { translation: en }, es: { translation: es } },
  lng: chooseLanguage({ stored: storedLanguage(), browser: navigator.language }),
  fallbackLng: 'en',
  interpolation: { escapeValue: false },
  initAsync: false,
  returnNull: false,
});

// The account's levels of the language choice; set by the sign-in holders.
let userLanguage: string | null = null;
let workspaceLanguage: string | null = null;

function applyLanguage(): void {
  const code = chooseLanguage({
    user: userLanguage,
    workspace: workspaceLanguage,
    stored: storedLanguage(),
    browser: navigator.language,
  });
  if (i18n.language !== code) void i18n.changeLanguage(code);
}

/** Sets the user's own language (the user record's `locale`) and re-evaluates the choice. */
export function setUserLanguage(raw: string | null | undefined): void {
  userLanguage = raw ?? null;
  applyLanguage();
}

/** Sets the workspace's preferred language and re-evaluates the choice. */
export function setWorkspaceLanguage(raw: string | null | undefined): void {
  workspaceLanguage = raw ?? null;
  applyLanguage();
}

/** Drops the user's and the workspace's choices (on sign-out). */
export function clearAccountLanguages(): void {
  userLanguage = null;
  workspaceLanguage = null;
  applyLanguage();
}
