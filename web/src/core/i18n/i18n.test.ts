import { afterEach, describe, expect, it } from 'vitest';
import { en } from './locales/en';
import { es } from './locales/es';
import { chooseLanguage, normalizeLanguage } from './languages';
import { clearAccountLanguages, i18n, setUserLanguage, setWorkspaceLanguage } from './i18n';

function leafKeys(table: object, prefix = ''): string[] {
  return Object.entries(table).flatMap(([key, value]) =>
    typeof value === 'string' ? [`${prefix}${key}`] : leafKeys(value as object, `${prefix}${key}.`),
  );
}

describe('application tables', () => {
  it('hold 306 keys per language, grouped as the interface uses them', () => {
    const keys = leafKeys(en);
    expect(keys).toHaveLength(306);
    expect(leafKeys(es)).toEqual(keys);
    const perGroup = Object.fromEntries(Object.entries(en).map(([group, table]) => [group, leafKeys(table).length]));
    expect(perGroup).toEqual({
      common: 24, nav: 16, sidebar: 6, settingsNav: 28, settingsProfile: 56,
      statusBar: 37, statusBarPrefs: 8, dashboard: 53, smartHeader: 78,
    });
  });

  it('give every Spanish key its own non-empty text', () => {
    const empty = leafKeys(es).filter((key) => !i18n.t(key, { lng: 'es' }).trim());
    expect(empty).toEqual([]);
  });
});

describe('normalizeLanguage', () => {
  it.each([
    ['en-US', 'en'], ['EN', 'en'], ['es-MX', 'es'], ['ES', 'es'], ['pt', 'pt-BR'], ['pt-PT', 'pt-BR'],
    ['de-AT', 'de'], ['fr', null], ['', null], [null, null], [undefined, null],
  ])('%s gives %s', (raw, code) => {
    expect(normalizeLanguage(raw)).toBe(code);
  });
});

describe('chooseLanguage', () => {
  it('takes the first level that normalises, in falling precedence', () => {
    expect(chooseLanguage({ user: 'es', workspace: 'de', stored: 'pt', browser: 'en' })).toBe('es');
    expect(chooseLanguage({ user: 'fr', workspace: 'de', stored: 'es' })).toBe('de');
    expect(chooseLanguage({ user: null, workspace: 'xx', stored: 'pt-BR', browser: 'es' })).toBe('pt-BR');
    expect(chooseLanguage({ browser: 'es-419' })).toBe('es');
    expect(chooseLanguage({ browser: 'ja' })).toBe('en');
  });
});

describe('translation engine', () => {
  afterEach(() => clearAccountLanguages());

  it('follows the user and workspace levels and drops them on sign-out', () => {
    setWorkspaceLanguage('es-AR');
    expect(i18n.language).toBe('es');
    expect(i18n.t('nav.today')).toBe('Hoy');
    setUserLanguage('en-GB');
    expect(i18n.t('nav.today')).toBe('Today');
    clearAccountLanguages();
    expect(i18n.language).toBe('en');
  });

  it('falls back to English for codes without application tables', () => {
    setUserLanguage('de');
    expect(i18n.language).toBe('de');
    expect(i18n.t('nav.settings')).toBe('Settings');
  });

  it('uses _one/_other plurals and leaves placeholders unescaped', () => {
    expect(i18n.t('statusBar.plateSummary', { count: 1 })).toBe("1 item on today's plate");
    expect(i18n.t('statusBar.plateSummary', { count: 3 })).toBe("3 items on today's plate");
    expect(i18n.t('smartHeader.createNewSession', { query: '<b>Fix & ship</b>' })).toBe(
      'Create new session: <b>Fix & ship</b>',
    );
    setUserLanguage('es');
    expect(i18n.t('settingsProfile.horizonDays', { count: 7 })).toBe('7 días');
    expect(i18n.t('settingsProfile.horizonDays', { count: 1 })).toBe('1 día');
    // Spanish puts a million in the "many" category; it must not fall back to English.
    expect(i18n.t('settingsProfile.horizonDays', { count: 1_000_000 })).toBe('1000000 días');
  });
});
