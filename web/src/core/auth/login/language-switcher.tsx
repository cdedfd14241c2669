import { Fragment } from 'react';
import type { LanguageCode } from '../../i18n/languages';

const CHOICES: ReadonlyArray<[LanguageCode, string]> = [
  ['en', 'EN'],
  ['es', 'ES'],
  ['pt-BR', 'PT'],
  ['de', 'DE'],
];

export function LanguageSwitcher({ value, onChange }: { value: LanguageCode; onChange(code: LanguageCode): void }) {
  return (
    <nav className="auth-language-switcher" aria-label="Language">
      {CHOICES.map(([code, label], index) => (
        <Fragment key={code}>
          {index > 0 && <span aria-hidden="true">·</span>}
          <button type="button" lang={code} aria-pressed={code === value} onClick={() => onChange(code)}>
            {label}
          </button>
        </Fragment>
      ))}
    </nav>
  );
}
