// The header without a session: an animated example intent that opens the palette, quick chips, and
// "Start session".
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuth } from '../../core/auth/auth-provider';
import { Button } from '../../core/ui/button';
import { Chip } from '../../core/ui/badge';
import { Play, Search } from '../../core/ui/icons';
import { Kbd } from '../../core/ui/kbd';
import { useActiveSession } from '../sessions/active-session-context';
import { entrySource, mergeSuggestions, plateSuggestions } from './palette-logic';
import { fetchSessionSuggestions, fetchTodayPlate } from './palette-api';
import { openStartPalette } from './palette-events';
import type { SuggestionEntry } from './palette-types';
import { EXAMPLE_INTENTS, starterTemplates } from './starter-texts';
import { useTypewriter } from './use-typewriter';

const QUICK_CHIPS = 5;
const PLATE_CHIPS = 3;

/** The first 3 plate suggestions, then session suggestions, 5 in all. */
function quickChips(entries: SuggestionEntry[]): SuggestionEntry[] {
  const plate = entries.filter((entry) => entry.kind === 'plate').slice(0, PLATE_CHIPS);
  const sessions = entries.filter((entry) => entry.kind === 'session');
  return [...plate, ...sessions].slice(0, QUICK_CHIPS);
}

export function IdleHeader() {
  const { t } = useTranslation();
  const { user } = useAuth();
  const { startSession } = useActiveSession();
  const [entries, setEntries] = useState<SuggestionEntry[]>([]);
  const placeholder = useTypewriter(EXAMPLE_INTENTS);

  useEffect(() => {
    let live = true;
    void Promise.allSettled([fetchSessionSuggestions(''), fetchTodayPlate()]).then(([sessions, plate]) => {
      if (!live) return;
      setEntries(mergeSuggestions(plateSuggestions(plate.status === 'fulfilled' ? plate.value : [], ''), sessions.status === 'fulfilled' ? sessions.value : []));
    });
    return () => {
      live = false;
    };
  }, []);

  const chips = quickChips(entries);
  const start = (entry: SuggestionEntry) => void startSession(entrySource(entry)).catch(() => undefined);

  return (
    <section className="session-header__idle" aria-label="Start a session">
      <button type="button" className="session-header__prompt" aria-label={t('smartHeader.whatAreYouWorkingOn')} onClick={() => openStartPalette()}>
        <Search size={16} aria-hidden="true" />
        <span className={placeholder.fading ? 'session-header__typed session-header__typed--fading' : 'session-header__typed'} aria-hidden="true">
          {placeholder.text}
          <span className="session-header__caret" />
        </span>
        <Kbd keys={['mod', 'k']} />
      </button>
      <div className="session-header__chips" aria-label="Quick starts" role="group">
        {chips.length > 0
          ? chips.map((entry) => (
              <Chip key={entry.kind === 'plate' ? entry.item.plate_item_id : entry.suggestion.session_id} onClick={() => start(entry)}>
                {entry.kind === 'plate' ? entry.item.title : entry.suggestion.intent_text}
              </Chip>
            ))
          : starterTemplates(typeof user?.persona === 'string' ? user.persona : null).map((text) => (
              <Chip key={text} onClick={() => openStartPalette(text)}>
                {text}
              </Chip>
            ))}
      </div>
      <Button tone="primary" size="sm" icon={Play} onClick={() => openStartPalette()}>
        {t('smartHeader.startSession')}
      </Button>
    </section>
  );
}
