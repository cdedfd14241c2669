import { describe, expect, it } from 'vitest';
import { registerFeatureTexts } from './feature-texts';
import { i18n } from './i18n';

describe('feature texts', () => {
  it('answers in the chosen language, falls back to English elsewhere, and keeps the first registration', () => {
    registerFeatureTexts('probe', { en: { greeting: 'Hello {{name}}' }, es: { greeting: 'Hola {{name}}' } });
    registerFeatureTexts('probe', { en: { greeting: 'Replaced' }, es: { greeting: 'Reemplazado' } });
    expect(i18n.t('probe:greeting', { lng: 'es', name: 'Ana' })).toBe('Hola Ana');
    expect(i18n.t('probe:greeting', { lng: 'de', name: 'Ana' })).toBe('Hello Ana');
    expect(i18n.t('probe:greeting', { lng: 'en', name: '<b>' })).toBe('Hello <b>');
  });
});
