// Texts a feature owns beyond the application tables: registered as their own i18next namespace in English and
// Spanish, so the application tables keep exactly their agreed keys. Other languages fall back to English.
import { i18n } from './i18n';

/** The Spanish table must have every key of the English one, and only those. */
export type SameKeys<T> = { [K in keyof T]: T[K] extends string ? string : SameKeys<T[K]> };

export function registerFeatureTexts<T extends object>(namespace: string, texts: { en: T; es: SameKeys<T> }): void {
  if (i18n.hasResourceBundle('en', namespace)) return;
  i18n.addResourceBundle('en', namespace, texts.en);
  i18n.addResourceBundle('es', namespace, texts.es);
}
