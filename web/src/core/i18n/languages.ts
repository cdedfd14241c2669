/** The language codes the client knows. */
export const LANGUAGE_CODES = ['en', 'es', 'pt-BR', 'de'] as const;
export type LanguageCode = (typeof LANGUAGE_CODES)[number];

/** Key of the stored language choice, both as a cookie and in local storage. */
export const LANGUAGE_STORAGE_KEY = 'zobrin_lang';

/** Normalises a raw language tag to one of the known codes, or null for any other tag. */
export function normalizeLanguage(raw: string | null | undefined): LanguageCode | null {
  if (!raw) return null;
  const tag = raw.toLowerCase();
  if (tag.startsWith('en')) return 'en';
  if (tag.startsWith('es')) return 'es';
  if (tag.startsWith('pt')) return 'pt-BR';
  if (tag.startsWith('de')) return 'de';
  return null;
}

function readCookie(name: string): string | null {
  for (const part of document.cookie.split(';')) {
    const [key, ...value] = part.trim().split('=');
    if (key === name) return decodeURIComponent(value.join('='));
  }
  return null;
}

/** The stored choice: the language cookie, else the local-storage key of the same name. */
export function storedLanguage(): string | null {
  return readCookie(LANGUAGE_STORAGE_KEY) ?? localStorage.getItem(LANGUAGE_STORAGE_KEY);
}

export type LanguageLevels = {
  user?: string | null;
  workspace?: string | null;
  stored?: string | null;
  browser?: string | null;
};

/** The first level, in falling precedence, whose tag normalises to a known code; "en" when none does. */
export function chooseLanguage(levels: LanguageLevels): LanguageCode {
  for (const raw of [levels.user, levels.workspace, levels.stored, levels.browser]) {
    const code = normalizeLanguage(raw);
    if (code) return code;
  }
  return 'en';
}
