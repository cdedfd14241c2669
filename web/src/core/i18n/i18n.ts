import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { en } from './locales/en';
import { es } from './locales/es';
import { chooseLanguage, storedLanguage } from './languages';

type Table = { [key: string]: string | Table };

/**
 * Spanish plural rules put large round numbers (1,000,000) in the "many" category, which reads like "other";
 * without a `_many` text the engine would fall back to English there.
 */
function withManyForms(table: Table): Table {
  const result: Table = {};
  for (const [key, value] of Object.entries(table)) {
    result[key] = typeof value === 'string' ? value : withManyForms(value);
    const base = key.endsWith('_other') ? key.slice(0, -'_other'.length) : null;
    if (base !== null && typeof value === 'string' && !(`${base}_many` in table)) result[`${base}_many`] = value;
  }
  return result;
}

// Application tables exist for English and Spanish; every other code falls back to English.
export const i18n = i18next.createInstance();

void i18n.use(initReactI18next).init({
  resources: { en: { translation: en }, es: { translation: withManyForms(es) } },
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
